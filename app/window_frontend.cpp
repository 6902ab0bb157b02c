#include "app/window_frontend.h"

#if VELMOR_HAVE_SDL
#include "hosts/sdl/sdl_frontend.h"
#endif

namespace velmor {

std::unique_ptr<machine::Frontend> OpenWindowFrontend(const Options& options, std::string& why) {
#if VELMOR_HAVE_SDL
  if (!machine::SdlDisplayAvailable(why)) return nullptr;
  machine::SdlOptions window;
  if (options.scale) window.scale = *options.scale;
  window.fullscreen = options.fullscreen;
  window.record = options.record;
  window.resume = options.resume;
  return std::make_unique<machine::SdlFrontend>(window);
#else
  (void)options;
  why = "this velmor was built without the window front end";
  return nullptr;
#endif
}

int WindowStopSignal() {
#if VELMOR_HAVE_SDL
  return machine::StopSignalReceived();
#else
  return 0;
#endif
}

}  // namespace velmor
