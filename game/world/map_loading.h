#pragma once

#include <string>

namespace velmor {

// Reads maps\<name>.map (240 lines, one tile number per cell), drawing each
// cell as soon as it is read, keeps the lines in mapCells and the name in
// currentMap, then takes the map's encounter settings from rndbattl.dat.
// An empty name only sets encounterRate to -1.
void LoadMap(const std::string& name);

}  // namespace velmor
