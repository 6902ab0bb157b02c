#include "tools/lib/bundled_battle.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace velmor::tools {

std::optional<std::filesystem::path> BundledBattleProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path program = self.parent_path().parent_path() / "battle" / "battle";
  if (!std::filesystem::is_regular_file(program, error)) return std::nullopt;
  return program;
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  if (!first || !second) return false;
  std::error_code error;
  const auto size = std::filesystem::file_size(a, error);
  if (error || size != std::filesystem::file_size(b, error) || error) return false;
  char left[65536];
  char right[65536];
  while (first && second) {
    first.read(left, sizeof left);
    second.read(right, sizeof right);
    if (first.gcount() != second.gcount()) return false;
    if (!std::equal(left, left + first.gcount(), right)) return false;
  }
  return first.eof() && second.eof();
}

}  // namespace velmor::tools
