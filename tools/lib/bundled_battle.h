#pragma once
// The battle program that comes with velmor, found from where the tools
// run: in the build folder as battle/battle beside tools/; installed as
// libexec/velmor/battle beside bin/, where the installed world's battle.exe
// is a launcher of it (share/velmor/drive_c/velmor/battle.exe). A world
// maker may name another with --battle.

#include <filesystem>
#include <optional>
#include <vector>

namespace velmor::tools {

// The bundled battle program, or nothing when it is in neither place.
std::optional<std::filesystem::path> BundledBattleProgram();

// Every file a world's battle.exe may be to count as the bundled program:
// the program, and the installed world's launcher of it.
std::vector<std::filesystem::path> BundledBattleFiles();

// Whether two files hold the same bytes. False when either cannot be read.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace velmor::tools
