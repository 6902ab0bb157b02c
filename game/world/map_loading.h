#pragma once
// Maps: a map file read and drawn cell by cell, kept as its lines in the
// game state, with the map's encounter settings; and the tile a cell holds,
// read back from those lines.

#include <string>

#include "game/shell/game_state.h"

namespace velmor {

// Reads maps\<name>.map (240 lines, one tile number per cell), drawing each
// cell as soon as it is read, keeps the lines in mapCells and the name in
// currentMap, then takes the map's encounter settings from rndbattl.dat.
// An empty name only sets encounterRate to -1.
void LoadMap(const std::string& name);

// The tile number of the cell with this position number (row * 20 + column),
// as the map line kept in mapCells gives it.
int TileAtCell(Number cell);

}  // namespace velmor
