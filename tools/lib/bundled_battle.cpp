/*
 * Finds the battle program belonging to the running tool by going up from the tool's own
 * executable, and compares files by content. The build folder's layout is tried before the
 * installed one, and a program found in neither place gives an empty result, not an error.
 */
#include "tools/lib/bundled_battle.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "input/plain_file.h"

namespace velmor::tools {

namespace {

// The folder above the tools' own: the build folder, or the prefix.
std::optional<std::filesystem::path> ToolsParent() {
  std::error_code error;
  // The link names the running executable itself, so the current directory and the way the tool
  // was called don't matter. From PREFIX/bin/TOOL the two steps up give PREFIX.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path().parent_path();
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::filesystem::path> BundledBattleProgram() {
  const auto top = ToolsParent();
  if (!top) return std::nullopt;
  for (const auto& program : {*top / "battle" / "battle", *top / "libexec" / "velmor" / "battle"}) {
    if (IsFile(program)) return program;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> BundledBattleFiles() {
  std::vector<std::filesystem::path> files;
  if (const auto program = BundledBattleProgram()) files.push_back(*program);
  if (const auto top = ToolsParent()) {
    const auto launcher = *top / "share" / "velmor" / "drive_c" / "velmor" / "battle.exe";
    if (IsFile(launcher)) files.push_back(launcher);
  }
  return files;
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  try {
    // Both files are held in memory whole; two unreadable files count as different.
    return input::ReadPlainFile(a) == input::ReadPlainFile(b);
  } catch (const input::PlainFileError&) {
    return false;
  }
}

}  // namespace velmor::tools
