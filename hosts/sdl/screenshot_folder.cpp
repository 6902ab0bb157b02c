/*
 * Works out a path for a new screen shot and has the picture written there. The folder is built up
 * in steps, from environment values to data folder to shots folder, and an empty optional from any
 * step passes straight up until SaveScreenshotNow turns it into an exception.
 */
#include "hosts/sdl/screenshot_folder.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "hosts/run_files/screenshot.h"

namespace velmor::sdl {
namespace {

// Enough for shots taken faster than one a second by a held key.
constexpr int kMaxAttempts = 100;

std::optional<std::filesystem::path> AbsoluteFolder(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path folder(value);
  // A relative folder would change its meaning with the working directory.
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> VelmorDataFolder(const char* xdgDataHome, const char* home) {
  std::optional<std::filesystem::path> data = AbsoluteFolder(xdgDataHome);
  // An unusable first value is passed over, not reported: "data" with a home of "/home/ann" gives
  // /home/ann/.local/share/velmor.
  if (!data) {
    const std::optional<std::filesystem::path> homeFolder = AbsoluteFolder(home);
    if (!homeFolder) return std::nullopt;
    data = *homeFolder / ".local" / "share";
  }
  return *data / "velmor";
}

std::optional<std::filesystem::path> ScreenshotFolder(const char* xdgDataHome, const char* home) {
  std::optional<std::filesystem::path> data = VelmorDataFolder(xdgDataHome, home);
  if (!data) return std::nullopt;
  return *data / "screenshots";
}

std::string FileTimeStamp(const std::tm& localTime) {
  std::array<char, 64> stamp{};
  // Zero-padded fields, largest unit first, make the names sort by time.
  std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d-%H-%M-%S", &localTime);
  return stamp.data();
}

std::string ScreenshotName(const std::tm& localTime, int attempt) {
  std::string name = "velmor-" + FileTimeStamp(localTime);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

std::filesystem::path SaveScreenshotNow() {
  const std::optional<std::filesystem::path> folder =
      ScreenshotFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!folder) throw std::runtime_error("no folder for screen shots: HOME is not set");
  std::error_code error;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(*folder, error);
  if (error) {
    throw std::runtime_error("cannot make the folder " + folder->string() + ": " + error.message());
  }
  // Read once, so that all attempts share one stamp and differ only in their suffix.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path path = *folder / ScreenshotName(local, attempt);
    if (std::filesystem::exists(path, error)) continue;
    run_files::WriteScreenshot(path);
    return path;
  }
  // Reached once the plain name and "-2" to "-100" are all taken.
  throw std::runtime_error("too many screen shots in one second in " + folder->string());
}

}  // namespace velmor::sdl
