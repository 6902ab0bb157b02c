#include "game/ui/main_menu.h"

namespace velmor {

// The menus arrive with the bitmap-font lettering; until then the menu key
// does nothing beyond the rest of the pass.
void RunMainMenu() {}

}  // namespace velmor
