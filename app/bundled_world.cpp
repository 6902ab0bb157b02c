/*
 * Locates the drive_c folder from the running executable's own location and decides where a run's
 * writes go. Both public lookups start from the same program folder and return nothing when it or
 * the candidate is missing, so the caller picks the fallback. OverlayFor reuses the installed
 * lookup to recognise the installed world.
 */
#include "app/bundled_world.h"

#include <system_error>

#include "app/user_folders.h"

namespace velmor {
namespace {

std::optional<std::filesystem::path> ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program.parent_path();
}

// Normalising removes the ".." steps, so /opt/bin/../share/velmor/drive_c comes back as
// /opt/share/velmor/drive_c. A folder that cannot be examined counts as absent.
std::optional<std::filesystem::path> ExistingFolder(const std::filesystem::path& candidate) {
  std::error_code error;
  if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal();
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindInstalledDrive() {
  const std::optional<std::filesystem::path> folder = ProgramFolder();
  if (!folder) return std::nullopt;
  // bin/velmor, or libexec/velmor/velmor-window beside the game's other
  // programs.
  const std::filesystem::path prefix =
      folder->filename() == "velmor" ? *folder / ".." / ".." : *folder / "..";
  return ExistingFolder(prefix / "share" / "velmor" / "drive_c");
}

std::optional<std::filesystem::path> FindBundledDrive() {
  const std::optional<std::filesystem::path> folder = ProgramFolder();
  if (!folder) return std::nullopt;
  // The build tree's own world wins over an installed one.
  if (std::optional<std::filesystem::path> built = ExistingFolder(*folder / "drive_c"))
    return built;
  return FindInstalledDrive();
}

drive::OverlaySetup OverlayFor(const std::filesystem::path& driveC) {
  drive::OverlaySetup setup;
  if (std::optional<std::filesystem::path> data = UserDataHome()) {
    setup.folder = *data / "velmor" / "overlay";
  }
  if (std::optional<std::filesystem::path> installed = FindInstalledDrive()) {
    std::error_code error;
    // Compares the folders themselves, not their spelling, so another path to the installed world
    // is recognised too. An error gives false.
    setup.everyFolder = std::filesystem::equivalent(driveC, *installed, error);
  }
  // The installed world is never written, not even by root: without a
  // folder of the player's own, the run cannot be had.
  if (setup.everyFolder && setup.folder.empty()) {
    setup.missingBecause =
        "neither XDG_DATA_HOME nor HOME names an absolute folder to keep them in";
  }
  return setup;
}

}  // namespace velmor
