#include "hosts/sdl/desktop_window_manager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace velmor::sdl {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler previousHandler = nullptr;

int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
#endif

}  // namespace

void IgnoreErrorsOfVanishedWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
  static bool installed = false;
  if (installed || SDL_getenv("DISPLAY") == nullptr) return;
  // Loaded here, before SDL's video loads it, and kept for good: SDL puts
  // its own handler in front of this one (and passes on what it does not
  // handle), and unloading the library when SDL's video ends would take
  // the handler with it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW);
  if (xlib == nullptr) return;
  const auto setHandler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setHandler != nullptr) previousHandler = setHandler(IgnoreVanishedWindows);
  installed = true;
#endif
}

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL has loaded the X library for its window; asking it for the two
  // calls needed here links the program to nothing more.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return true;
  const auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(xlib, "XInternAtom"));
  const auto getProperty =
      reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(xlib, "XGetWindowProperty"));
  const auto xFree = reinterpret_cast<decltype(&XFree)>(dlsym(xlib, "XFree"));
  bool runs = true;
  if (internAtom != nullptr && getProperty != nullptr && xFree != nullptr) {
    Display* display = info.info.x11.display;
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                   AnyPropertyType, &type, &format, &count, &after, &data);
    runs = status == Success && data != nullptr && count > 0;
    if (data != nullptr) xFree(data);
  }
  dlclose(xlib);
  return runs;
#else
  (void)window;
  return true;
#endif
}

}  // namespace velmor::sdl
