// The window's settings file: any text gives settings and a bounded list
// of the lines it could not understand.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/sdl/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<velmor::sdl::SettingsProblem> problems;
  const velmor::sdl::WindowSettings settings = velmor::sdl::ParseWindowSettings(
      std::string_view(reinterpret_cast<const char*>(data), size), problems);
  // The first lines that could not be understood, and one that counts the rest.
  if (problems.size() > static_cast<std::size_t>(velmor::sdl::kReportedProblems) + 1) std::abort();
  if (settings.scale && (*settings.scale < 1 || *settings.scale > 16)) std::abort();
  return 0;
}
