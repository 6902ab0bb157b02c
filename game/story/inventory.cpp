/*
 * Keeps items as key and label pairs in odd and even slots, and applies a chosen one to the map.
 * ShowItemList copies the labels into menuItems, ShowMenu works on menuChoice, and UseItem reads
 * both from the shared state. A cut sets a story flag and writes a passOverrides triple, which
 * CheckPassOverride compares with the hero's cell.
 */
#include "game/story/inventory.h"

#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/story/facing_cell.h"
#include "game/story/story_places.h"
#include "game/ui/dialogue_box.h"
#include "game/ui/menus.h"

namespace velmor {
namespace {

// The item list shows at most as many labels as menuItems holds.
constexpr int kListedPairs = decltype(state.menuItems)::kLast;

// The last slot where an inventory pair can start.
constexpr int kLastPairSlot = decltype(state.inventory)::kLast - 1;

}  // namespace

void AddItem(const std::string& key, const std::string& label) {
  for (int s = 1; s <= kLastPairSlot; s += 2) {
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
    // Labels sit in the even slots, so i = 3 reads inventory[6].
    state.menuItems[i] = state.inventory[2 * i];
    if (state.menuItems[i].empty()) {
      n = i - 1;
      break;
    }
  }
  // The uncapped n is passed along with rows, since ShowMenu gives a cursor only when the two are
  // equal.
  const int rows = n > kItemListMenu.rows ? kItemListMenu.rows : n;
  ShowMenu(kItemListMenu.x, kItemListMenu.y, static_cast<Number>(rows), static_cast<Number>(n),
           kItemListMenu.name);
  UseItem();
}

void UseItem() {
  const Number facingCell = FacingCell();
  const std::string item = UpperCase(state.menuItems[SlotNumber(state.menuChoice)]);
  const std::string map = UpperCase(state.currentMap);
  for (const StoryPlace& cut : kCuttablePlaces) {
    std::string& flag = state.*cut.flag;
    if (map == UpperCase(cut.map) && item == "AXE" && facingCell == CellOf(cut) && flag.empty()) {
      ShowDialogue("CHOP");
      flag = "1";
      // For frst2 this fills slots 7 to 9 with "frst2", "10" and "13".
      state.passOverrides[cut.overrideSlot] = cut.map;
      state.passOverrides[cut.overrideSlot + 1] = std::to_string(cut.row);
      state.passOverrides[cut.overrideSlot + 2] = std::to_string(cut.column);
    }
  }
}

}  // namespace velmor
