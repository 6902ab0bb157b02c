#pragma once

namespace velmor {

// One key per pass: walking, portals, the blocking test, then the story
// overlays, the hero and the status line. Runs until the program ends.
[[noreturn]] void RunExplorationLoop();

// One pass of the loop, for the loop itself and for tests.
void RunExplorationPass();

}  // namespace velmor
