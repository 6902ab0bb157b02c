/*
 * Reads and sets the machine's shared state for a snapshot, and turns DOS names into Linux files.
 * The three file functions take one path: parse the name, resolve it on the drive, then let the
 * overlay answer before the drive's own copy. A process-wide count, held up by scope objects,
 * tells whether a child program runs.
 */
#include "hosts/machine/snapshot_access.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive_overlay.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

// A count, not a flag, so that overlapping scopes read as running until the last ends.
int childProgramsRunning = 0;

}  // namespace

std::uint64_t RandomGeneratorState() { return Machine().randomState; }

void SetRandomGeneratorState(std::uint64_t value) { Machine().randomState = value; }

ScreenState& ScreenForRestore() { return SharedScreen(); }

void ScreenRestored() { ScreenWasChanged(); }

bool AnyFileOpen() {
  const auto& files = Machine().files;
  return std::any_of(files.begin(), files.end(), [](const auto& file) { return file.has_value(); });
}

std::filesystem::path CurrentFolderLinuxPath() { return LinuxFolderPath(Machine().currentFolder); }

std::optional<std::string> FileToRead(std::string_view dosName) {
  const DosPath path = ParseFileName(dosName);
  const ResolvedFile resolved = ResolveFile(path);
  if (auto overlaid = OverlayFileForWriting(resolved.folder, path.parts.back())) {
    std::error_code error;
    if (std::filesystem::exists(*overlaid, error)) return overlaid;
  }
  // Must come before the drive's copy is considered, or a file removed in the overlay would
  // reappear.
  if (HiddenByOverlay(path)) return std::nullopt;
  if (resolved.found) return resolved.linuxPath;
  return std::nullopt;
}

void RemoveFile(std::string_view dosName) {
  const DosPath path = ParseFileName(dosName);
  const ResolvedFile resolved = ResolveFile(path);
  if (RemoveFromOverlay(resolved.folder, path.parts.back())) return;
  if (resolved.found) unlink(resolved.linuxPath.c_str());
}

// Whether the file was found is not asked, so a new file gets its path too.
std::string FileForWriting(std::string_view dosName) {
  const DosPath path = ParseFileName(dosName);
  const ResolvedFile resolved = ResolveFile(path);
  if (auto overlaid = OverlayFileForWriting(resolved.folder, path.parts.back())) return *overlaid;
  return resolved.linuxPath;
}

bool ChildProgramRunning() { return childProgramsRunning > 0; }

ChildProgramScope::ChildProgramScope() { ++childProgramsRunning; }

ChildProgramScope::~ChildProgramScope() { --childProgramsRunning; }

}  // namespace velmor::machine
