#pragma once
// The exploration loop, the heart of the game: one pass per key, which
// moves the hero, follows portals and map edges, tests for blocking, then
// draws the story overlays, the hero and the status line.

namespace velmor {

// One key per pass: walking, portals, the blocking test, then the story
// overlays, the hero and the status line. Runs until the program ends.
[[noreturn]] void RunExplorationLoop();

// One pass of the loop, for the loop itself and for tests.
void RunExplorationPass();

// What every pass draws last: the story overlays, the hero (kept on the
// grid) and the status line.
void DrawPassEnd();

}  // namespace velmor
