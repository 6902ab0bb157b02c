#pragma once
// SDL's video subsystem, started once for the whole life of the window, and
// only on a display that shows what is drawn.
//
// The display check and the window share one start of SDL's video, and so
// one connection to the display: an X server that is left with no client
// resets itself (Xvfb and a bare Xorg do, by default), and a connection
// made while it resets is refused, upon which SDL quietly takes its
// invisible "offscreen" driver. A check that let go of its connection
// before the window made its own left the game, now and then, waiting for
// keys in a window no one could see.

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmor::sdl {

// No display to open a window on; what() says in a few words what is
// missing, for a message that tells the user what to do.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "what: SDL's last error".
std::string SdlErrorText(std::string_view what);

class SdlVideo {
 public:
  // Starts SDL's video. Throws NoDisplay where there is no display, or
  // only one of SDL's invisible drivers (unless SDL_VIDEODRIVER names it),
  // and std::runtime_error when SDL cannot start.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace velmor::sdl
