#include "game/ui/menus.h"

#include <array>
#include <string_view>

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

// Copies the section's entries into menuItems from slot 1. Every lookup
// starts at the first item; a name the table does not hold stops the
// program, as reading past the table's end must.
void LookUpMenu(const std::string& menuName) {
  const std::string header = SectionHeader(menuName);
  std::size_t item = 0;
  auto next = [&]() -> std::string {
    if (item >= kMenuTable.size()) RaiseError(DosError::SubscriptOutOfRange);
    return std::string(kMenuTable[item++]);
  };
  while (!EqualsWhenUpperCased(next(), header)) {
  }
  const double count = ParseNumber(next());
  for (int i = 1; i <= count; ++i) state.menuItems[i] = next();
}

Number LineY(Number y, Number row) { return y + kLineStep * row - 5; }

}  // namespace

void ShowMenu(Number x, Number y, Number rowCount, Number entryCount, const std::string& menuName) {
  SaveScreen(kScratchScreen);
  DrawImage(x, y, "menutop");
  const Number rows = rowCount < 1 ? 1 : rowCount;
  for (int i = 1; i <= rows; ++i) DrawImage(x, y + kFrameStep * static_cast<Number>(i), "menumid");
  DrawImage(x, y + kFrameStep * rows + kFrameStep, "menubtm");
  if (menuName != "NOLOAD") LookUpMenu(menuName);
  for (int i = 1; i <= rows; ++i) {
    DrawText(x + kLineIndent, LineY(y, static_cast<Number>(i)), "  " + state.menuItems[i]);
  }
  if (rows == entryCount) {
    state.menuChoice = 1;
    for (;;) {
      DrawText(x + kLineIndent, LineY(y, state.menuChoice), ">");
      const std::string key = WaitKey();
      DrawText(x + kLineIndent, LineY(y, state.menuChoice), " ");
      if (key == keys::kUp && state.menuChoice > 1) state.menuChoice = state.menuChoice - 1;
      if (key == keys::kDown && rows > state.menuChoice) state.menuChoice = state.menuChoice + 1;
      if (key == keys::kEnter) break;
    }
  }
  RestoreScreen(kScratchScreen);
}

}  // namespace velmor
