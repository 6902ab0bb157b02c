/*
 * Steps one cell from cellIndex by facing (1 up, 2 right, 3 down, 4 left); the column tests stop a
 * sideways step wrapping into the next row.
 */
#include "game/story/facing_cell.h"

namespace velmor {

Number FacingCell() {
  if (state.facing == 1 && state.heroRow > 0) return state.cellIndex - kMapColumns;
  if (state.facing == 2 && state.heroCol < kMapColumns - 1) return state.cellIndex + 1;
  if (state.facing == 3 && state.heroRow < kMapRows - 1) return state.cellIndex + kMapColumns;
  if (state.facing == 4 && state.heroCol > 0) return state.cellIndex - 1;
  return 0;
}

}  // namespace velmor
