#pragma once
// The battle program that comes with velmor. The build lays it out as
// battle/battle beside the tools' folder tools/, so the tools find it from
// where they run; a world maker may name another with --battle.

#include <filesystem>
#include <optional>

namespace velmor::tools {

// The bundled battle program, or nothing when it is not where the build
// puts it.
std::optional<std::filesystem::path> BundledBattleProgram();

// Whether two files hold the same bytes. False when either cannot be read.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace velmor::tools
