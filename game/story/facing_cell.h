#pragma once
// The cell the hero faces, which the story events of Enter and the use of
// an item look at.

#include "game/shell/game_state.h"

namespace velmor {

// The position number of the cell in front of the hero, from cellIndex and
// facing; 0 when he stands on the edge and faces off the map.
Number FacingCell();

}  // namespace velmor
