#pragma once

namespace velmor {

// The "m" key: the main menu and the one action its chosen entry starts.
void RunMainMenu();

}  // namespace velmor
