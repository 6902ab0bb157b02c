#pragma once
// The palette file colors.pal, the world's 256 colours, loaded into the
// machine's colour table at start-up and again after every fight.

namespace velmor {

// Copies colors.pal into the colour table: 256 groups of four numbers, the
// first of each group unused, then red, green and blue. Relies on the
// table's write index standing at entry 0, as a complete load leaves it.
void LoadPalette();

}  // namespace velmor
