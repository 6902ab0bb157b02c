#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmor {

std::string BecomeWindowProgram(char** argv) {
#ifdef VELMOR_WINDOW_PROGRAM
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "cannot find where velmor is: " + error.message();
  // Beside velmor in the build tree; with the game's other programs once
  // installed, where it is no command of its own.
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path candidates[] = {
      folder / VELMOR_WINDOW_PROGRAM, folder / ".." / "libexec" / "velmor" / VELMOR_WINDOW_PROGRAM};
  for (const std::filesystem::path& window : candidates) {
    execv(window.c_str(), argv);
    if (errno != ENOENT) return window.string() + ": " + std::strerror(errno);
  }
  return candidates[0].string() + ": " + std::strerror(ENOENT);
#else
  (void)argv;
  return "this velmor was built without the window front end";
#endif
}

}  // namespace velmor
