#pragma once
// The direct path through the bundled world: the walkthrough's key script
// (tests/e2e/walkthrough.keys) played by the game itself, in this process,
// with the clock standing still, so that no fight interrupts it. What comes
// out is every key the player presses, and for an arrow key the map the
// hero stands on once its pass is done, which is the map the encounter
// check after that key rolls on.

#include <filesystem>
#include <string>
#include <vector>

namespace velmor::bench {

struct PathStep {
  bool arrow = false;
  std::string map;  // arrow keys only
};

// Plays `script` on a copy of the game directory under `drive` (the copy
// is removed again). Throws std::runtime_error when the walk stops with an
// error or does not reach its end.
std::vector<PathStep> TraceDirectPath(const std::filesystem::path& drive,
                                      const std::filesystem::path& script);

}  // namespace velmor::bench
