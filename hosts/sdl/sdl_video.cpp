#include "hosts/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include "hosts/sdl/desktop_window_manager.h"

namespace velmor::sdl {

std::string SdlErrorText(std::string_view what) {
  const char* error = SDL_GetError();
  return std::string(what) + ": " + (error && *error ? error : "unknown SDL error");
}

SdlVideo::SdlVideo() {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // Without either of these there is no desktop to open a window on, and
  // asking SDL would only add the display libraries' own complaints.
  if (!chosen && display == nullptr && wayland == nullptr) {
    throw NoDisplay("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  IgnoreErrorsOfVanishedWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(SdlErrorText("SDL video"));
  // SDL falls back to a driver that shows nothing when it cannot reach the
  // display, and the game would wait for keys no one can press. Only
  // someone who names such a driver in SDL_VIDEODRIVER gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::string where;
    if (display != nullptr) where += std::string(" DISPLAY=") + display;
    if (wayland != nullptr) where += std::string(" WAYLAND_DISPLAY=") + wayland;
    throw NoDisplay("no display: SDL could not reach" + where + " and found only its \"" +
                    std::string(driver) + "\" video driver");
  }
}

SdlVideo::~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace velmor::sdl
