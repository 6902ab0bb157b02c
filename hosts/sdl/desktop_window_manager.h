#pragma once
// Whether a window manager looks after the window. Full screen is a window
// manager's job: without one (a bare X server, a kiosk), asking SDL for it
// changes nothing on the screen while SDL takes the window to be as large
// as the display, and the picture is drawn for a size the window does not
// have. The window then makes itself full screen instead.

struct SDL_Window;

namespace velmor::sdl {

// False only where the window is on an X server that no window manager
// (one that follows the desktop's common rules) runs on.
bool WindowManagerRuns(SDL_Window* window);

// On X, an error about a window that no longer exists is ignored instead of
// ending the program, as the X library does by default: on a busy desktop a
// request can reach the server after the window it names is gone (SDL
// 2.26 does it now and then on a loaded X server, at start-up),
// and no such window is worth the player's game. Other errors go to the
// handler that was there before. To be called before SDL's video starts.
void IgnoreErrorsOfVanishedWindows();

}  // namespace velmor::sdl
