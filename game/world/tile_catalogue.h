#pragma once
// The tile catalogue: the numbers map files give their tiles, joined to the
// tiles' image files by the date order of a directory listing, with the
// blocking marks of boundary.lst.

#include <string>

namespace velmor {

// Numbers the tiles: tile n is the n-th .grh file of tiles\ by date, oldest
// first, as a directory listing into tile.lst gives them; the blocking marks
// come from boundary.lst. Fills tileNames, tileBlocks and tileCount.
void LoadTileCatalogue();

// The file the game draws tile n from: its name in tiles\.
std::string TileImageName(int tile);

}  // namespace velmor
