#pragma once
// Where F12 puts its screen shots: the folder velmor/screenshots under the
// user's data directory as the XDG base directory rules name it
// ($XDG_DATA_HOME, or ~/.local/share when that is unset, empty or not an
// absolute path), each shot named after the local date and time it was
// taken.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace velmor::sdl {

// velmor's folder in the user's data directory, from the values of
// XDG_DATA_HOME and HOME (null when unset). Nothing when neither gives an
// absolute folder.
std::optional<std::filesystem::path> VelmorDataFolder(const char* xdgDataHome, const char* home);

// VelmorDataFolder's "screenshots".
std::optional<std::filesystem::path> ScreenshotFolder(const char* xdgDataHome, const char* home);

// "2024-03-09-14-05-07": the local date and time as velmor's file names
// carry it.
std::string FileTimeStamp(const std::tm& localTime);

// "velmor-2024-03-09-14-05-07.png"; `attempt` above 1 is added as "-2", "-3"
// for a second shot within the same second.
std::string ScreenshotName(const std::tm& localTime, int attempt);

// Writes the machine's screen as a new file in the folder (made when
// missing) and returns its path. Throws std::runtime_error saying why not.
std::filesystem::path SaveScreenshotNow();

}  // namespace velmor::sdl
