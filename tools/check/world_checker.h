#pragma once
// The world checker: reads a game directory as the game would, with the
// game's own procedures on the machine, and reports every fault that would
// stop the game or make it misbehave.

#include <filesystem>
#include <optional>

#include "tools/check/findings.h"

namespace velmor::tools {

// `gameDir` is the game directory itself; `sources`, when given, the world's
// sources (tiles.txt) to compare the tile order with. Throws ToolError only
// when the checker cannot do its work at all.
Findings CheckWorld(const std::filesystem::path& gameDir,
                    const std::optional<std::filesystem::path>& sources);

}  // namespace velmor::tools
