/*
 * Draws a framed menu over the screen and runs its cursor. ShowMenu saves the screen, stacks the
 * frame pieces, fills menuItems from the built-in table unless told to take them as they stand,
 * and restores the screen at the end. Entries and choice live in the shared state, so a later menu
 * overwrites them.
 */
#include "game/ui/menus.h"

#include <array>
#include <string_view>
#include <vector>

#include "game/graphics/draw_text.h"
#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/host/keys.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"

namespace velmor {
namespace {

// The menus the program knows: a "//name" item, the number of entries, the
// entries.
constexpr std::array<std::string_view, 11> kMenuTable = {
    "//MainMenu", "5", "Items", "Equip", "Save", "Load", "Quit", "//YesNo", "2", "Yes", "No",
};

constexpr Number kFrameStep = 7;
constexpr Number kLineStep = 8;
constexpr Number kLineIndent = 7;
const char* const kScratchScreen = "tmpshot2.grh";

// Copies the section's entries into menuItems from slot 1.
void LookUpMenu(std::string_view menuName) {
  const std::vector<std::string> entries = MenuTableEntries(menuName);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    state.menuItems[static_cast<int>(i) + 1] = entries[i];
  }
}

}  // namespace

// Piece 0 is the top; with y = 20 and two rows the middles lie at 27 and 34 and the bottom at 41.
Number FramePieceY(Number y, Number piece) { return y + kFrameStep * piece; }
Number MenuLineX(Number x, Number character) { return x + kLineIndent + kLineStep * character; }
// With y = 20, row 1 is written at 23 and row 2 at 31.
Number MenuLineY(Number y, Number row) { return y + kLineStep * row - 5; }

std::vector<std::string> MenuTableEntries(std::string_view menuName) {
  // Every lookup starts at the first item.
  const std::string header = SectionHeader(menuName);
  std::size_t item = 0;
  auto next = [&]() -> std::string {
    // A name that is not in the table runs off its end and is caught here, before a read beyond
    // the last item.
    if (item >= kMenuTable.size()) RaiseError(DosError::SubscriptOutOfRange);
    return std::string(kMenuTable[item++]);
  };
  // The loop leaves item just behind the header, on the count: for "YesNo" the header is item 7,
  // the count item 8, the entries items 9 and 10.
  while (!EqualsWhenUpperCased(next(), header)) {
  }
  const double count = ParseNumber(next());
  std::vector<std::string> entries;
  for (int i = 1; i <= count; ++i) entries.push_back(next());
  return entries;
}

Number ShowMenu(Number x, Number y, Number rowCount, Number entryCount, std::string_view menuName) {
  SaveScreen(kScratchScreen);
  DrawImage(x, y, "menutop");
  // An empty list still gets one framed row; rows is then 1 against an entryCount of 0, so no
  // cursor appears.
  const Number rows = rowCount < 1 ? 1 : rowCount;
  for (int i = 1; i <= rows; ++i) DrawImage(x, FramePieceY(y, static_cast<Number>(i)), "menumid");
  DrawImage(x, FramePieceY(y, rows + 1), "menubtm");
  if (menuName != kMenuItemsAsTheyStand) LookUpMenu(menuName);
  for (int i = 1; i <= rows; ++i) {
    DrawText(MenuLineX(x, 0), MenuLineY(y, static_cast<Number>(i)), "  " + state.menuItems[i]);
  }
  if (rows == entryCount) {
    state.menuChoice = 1;
    for (;;) {
      DrawText(MenuLineX(x, 0), MenuLineY(y, state.menuChoice), ">");
      const std::string key = WaitKey();
      // The marker is wiped at its old row before menuChoice moves; the tests below hold the
      // choice between 1 and rows, without wrapping.
      DrawText(MenuLineX(x, 0), MenuLineY(y, state.menuChoice), " ");
      if (key == keys::kUp && state.menuChoice > 1) state.menuChoice = state.menuChoice - 1;
      if (key == keys::kDown && rows > state.menuChoice) state.menuChoice = state.menuChoice + 1;
      if (key == keys::kEnter) break;
    }
  }
  RestoreScreen(kScratchScreen);
  return state.menuChoice;
}

}  // namespace velmor
