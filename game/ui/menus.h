#pragma once

#include <string>

#include "game/shell/game_state.h"

namespace velmor {

// A framed menu at (x, y) of `rowCount` rows (at least 1), its lines from
// the MenuTable section `menuName` or, for exactly "NOLOAD", menuItems as
// they stand. When rowCount equals entryCount the player moves a cursor
// with the up and down arrows and picks a row with Enter, left in
// menuChoice. The screen is saved before and restored after, so the menu
// leaves no trace.
void ShowMenu(Number x, Number y, Number rowCount, Number entryCount, const std::string& menuName);

}  // namespace velmor
