#include "game/ui/main_menu.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/story/inventory.h"
#include "game/ui/dialogue_box.h"
#include "game/ui/menus.h"

namespace velmor {

void RunMainMenu() {
  // Exactly one action, by the row chosen in the main menu; the item list
  // sets menuChoice again, which must not start a second action.
  const Number choice =
      ShowMenu(kMainMenu.x, kMainMenu.y, kMainMenu.rows, kMainMenu.rows, kMainMenu.name);
  if (choice == 1) {
    ShowItemList();
  } else if (choice == 2 || choice == 3 || choice == 4) {
    ShowDialogue("NotProgrammed");
  } else if (choice == 5) {
    ShowDialogue("ConfirmQuit");
    if (ShowMenu(kYesNoMenu.x, kYesNoMenu.y, kYesNoMenu.rows, kYesNoMenu.rows, kYesNoMenu.name) ==
        1) {
      EndProgram();
    }
  }
}

}  // namespace velmor
