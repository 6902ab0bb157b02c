#pragma once
// portal.dat: per map a header "//name", then four lines per portal (row,
// column, target map, directive), ended by a line holding "\\".

namespace velmor {

// Replaces portalSlots with the section of currentMap.
void LoadPortals();

// Lets every portal on the hero's (new) cell act: the target map is loaded
// and drawn, its portals read, and the hero placed by the directive. The
// scan goes on over whatever table is loaded, so portals can chain.
void CheckPortals();

}  // namespace velmor
