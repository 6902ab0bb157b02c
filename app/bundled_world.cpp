#include "app/bundled_world.h"

#include <array>
#include <system_error>

namespace velmor {

std::optional<std::filesystem::path> FindBundledDrive() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path folder = program.parent_path();
  const std::array<std::filesystem::path, 2> candidates{
      folder / "drive_c", folder / ".." / "share" / "velmor" / "drive_c"};
  for (const std::filesystem::path& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, error)) {
      return candidate.lexically_normal();
    }
  }
  return std::nullopt;
}

}  // namespace velmor
