#pragma once
// Whether a window manager looks after the window. Full screen is a window
// manager's job: without one (a bare X server, a kiosk), asking SDL for it
// changes nothing on the screen while SDL takes the window to be as large
// as the display, and the picture is drawn for a size the window does not
// have. The window then makes itself full screen instead.

struct SDL_Window;

namespace velmor::machine {

// False only where the window is on an X server that no window manager
// (one that follows the desktop's common rules) runs on.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace velmor::machine
