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
  const std::filesystem::path window = self.parent_path() / VELMOR_WINDOW_PROGRAM;
  execv(window.c_str(), argv);
  return window.string() + ": " + std::strerror(errno);
#else
  (void)argv;
  return "this velmor was built without the window front end";
#endif
}

}  // namespace velmor
