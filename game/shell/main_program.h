#pragma once
// The game's entry point: start-up (the game directory made current, the
// tile catalogue, the graphics mode and palette, the pass overrides, the
// first map and the portals) and then the exploration loop, which runs
// until the program ends.

namespace velmor {

// The program: start-up, then the exploration loop until the program ends.
// It never returns normally; the end comes through EndProgram or the host's
// error report.
void Main();

// The first half of Main: from launch to the first pass of the loop.
void StartUp();

}  // namespace velmor
