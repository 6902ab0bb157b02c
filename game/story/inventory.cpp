#include "game/story/inventory.h"

#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/story/facing_cell.h"
#include "game/ui/dialogue_box.h"
#include "game/ui/menus.h"

namespace velmor {
namespace {

constexpr int kListedPairs = 100;
constexpr int kMostRows = 10;

struct Cut {
  const char* map;        // upper case; compared without regard to case
  Number cell;            // the obstacle, in front of the hero
  std::string GameState::*flag;
  int firstSlot;          // of its triple in passOverrides
  const char* mapName;    // as the triple spells it
  const char* row;
  const char* column;
};

const Cut kCuts[] = {
    {"FRST2", 213, &GameState::flagFrst2, 7, "frst2", "10", "13"},
    {"MUD2", 113, &GameState::flagMud2, 10, "mud2", "5", "13"},
};

}  // namespace

void AddItem(const std::string& key, const std::string& label) {
  for (int s = 1; s <= 499; s += 2) {
    if (state.inventory[s].empty()) {
      state.inventory[s] = key;
      state.inventory[s + 1] = label;
      return;
    }
  }
}

void ShowItemList() {
  int n = kListedPairs;
  for (int i = 1; i <= kListedPairs; ++i) {
    state.menuItems[i] = state.inventory[2 * i];
    if (state.menuItems[i].empty()) {
      n = i - 1;
      break;
    }
  }
  const int rows = n > kMostRows ? kMostRows : n;
  ShowMenu(20, 20, static_cast<Number>(rows), static_cast<Number>(n), "NOLOAD");
  UseItem();
}

void UseItem() {
  const Number facingCell = FacingCell();
  const std::string item = UpperCase(state.menuItems[SlotNumber(state.menuChoice)]);
  const std::string map = UpperCase(state.currentMap);
  for (const Cut& cut : kCuts) {
    std::string& flag = state.*cut.flag;
    if (map == cut.map && item == "AXE" && facingCell == cut.cell && flag.empty()) {
      ShowDialogue("CHOP");
      flag = "1";
      state.passOverrides[cut.firstSlot] = cut.mapName;
      state.passOverrides[cut.firstSlot + 1] = cut.row;
      state.passOverrides[cut.firstSlot + 2] = cut.column;
    }
  }
}

}  // namespace velmor
