#pragma once
// Framed menus: the frame drawn from menutop, menumid and menubtm, lines in
// glyph lettering from the menu table or the hero's items, a cursor moved by
// the arrow keys, and the screen under the menu saved to a scratch file and
// put back when it closes.

#include <string>
#include <string_view>
#include <vector>

#include "game/shell/game_state.h"

namespace velmor {

// The menu name that makes ShowMenu show menuItems as they stand instead of
// a section of the menu table.
inline constexpr std::string_view kMenuItemsAsTheyStand = "NOLOAD";

// Where the program opens its menus, and how many rows they have at most.
struct MenuPlace {
  Number x;
  Number y;
  int rows;
  std::string_view name;  // a menu table section, or kMenuItemsAsTheyStand
};
inline constexpr MenuPlace kMainMenu{0, 0, 5, "mainmenu"};
inline constexpr MenuPlace kYesNoMenu{30, 30, 2, "YesNo"};
inline constexpr MenuPlace kItemListMenu{20, 20, 10, kMenuItemsAsTheyStand};

// The frame and the lines of a menu at (x, y): the top piece at y, one middle
// piece per row 7 pixels apart, the bottom piece below the last; line `row`
// (from 1) at LineY, its character k (from 0) at LineX.
Number FramePieceY(Number y, Number piece);
Number MenuLineX(Number x, Number character);
Number MenuLineY(Number y, Number row);

// The entries of the menu table's section `menuName` (compared without
// regard to case); a name the table does not hold is "Subscript out of
// range", as reading past the table's end must be.
std::vector<std::string> MenuTableEntries(std::string_view menuName);

// A framed menu at (x, y) of `rowCount` rows (at least 1), its lines from
// the menu table section `menuName` or, for exactly kMenuItemsAsTheyStand,
// menuItems as they stand. When rowCount equals entryCount the player moves
// a cursor with the up and down arrows and picks a row with Enter, left in
// menuChoice and returned. The screen is saved before and restored after, so
// the menu leaves no trace.
Number ShowMenu(Number x, Number y, Number rowCount, Number entryCount, std::string_view menuName);

}  // namespace velmor
