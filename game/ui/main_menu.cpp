#include "game/ui/main_menu.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/story/inventory.h"
#include "game/ui/dialogue_box.h"
#include "game/ui/menus.h"

namespace velmor {

void RunMainMenu() {
  ShowMenu(0, 0, 5, 5, "mainmenu");
  // Exactly one action, by the row the main menu left in menuChoice; the item
  // list sets menuChoice again, which must not start a second action.
  const Number choice = state.menuChoice;
  if (choice == 1) {
    ShowItemList();
  } else if (choice == 2 || choice == 3 || choice == 4) {
    ShowDialogue("NotProgrammed");
  } else if (choice == 5) {
    ShowDialogue("ConfirmQuit");
    ShowMenu(30, 30, 2, 2, "YesNo");
    if (state.menuChoice == 1) EndProgram();
  }
}

}  // namespace velmor
