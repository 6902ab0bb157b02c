#pragma once
// The main menu behind the "m" key: five rows, whose texts come from the
// world's menu table, and the one action the chosen row starts (the item
// list, a dialogue, or the question whether to quit).

namespace velmor {

// The "m" key: the main menu and the one action its chosen entry starts.
void RunMainMenu();

}  // namespace velmor
