/*
 * Connects the program to the SDL window when that front end is built in, and otherwise reports
 * that there is none, so callers need no conditional code for it. Opening checks for a display
 * first, then merges the player's settings with the command line and hands both to the front end.
 */
#include "app/window_frontend.h"

#include "app/user_folders.h"
#include "hosts/machine/error_line.h"

#if VELMOR_HAVE_SDL
#include "hosts/sdl/sdl_frontend.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/window_settings.h"
#endif

namespace velmor {

#if VELMOR_HAVE_SDL
namespace {

// The player's settings file, then the command line over it.
sdl::SdlOptions WindowOptions(const Options& options, const std::filesystem::path& drive) {
  // Without a configuration folder these defaults stand. Messages from loading are printed, and
  // the start goes on.
  sdl::WindowSettings settings;
  if (const std::optional<std::filesystem::path> config = UserConfigHome()) {
    std::vector<std::string> messages;
    settings = sdl::LoadWindowSettings(sdl::SettingsFile(*config), messages);
    for (const std::string& message : messages) machine::WriteErrorLine("velmor: " + message);
  }
  sdl::SdlOptions window;
  // The later assignment wins: a saved scale of 2 with --scale 4 gives 4, and with neither the
  // default of SdlOptions stays.
  if (settings.scale) window.scale = *settings.scale;
  if (options.scale) window.scale = *options.scale;
  // The command line can only switch full screen on, not override a saved setting that asks for
  // it.
  window.fullscreen = settings.fullscreen || options.fullscreen;
  window.scaling = settings.scaling;
  if (options.scaling) {
    window.scaling = sdl::ScalingFromName(*options.scaling).value_or(window.scaling);
  }
  window.keys = settings.keys;
  window.pad = settings.pad;
  window.record = options.record;
  window.resume = options.resume;
  window.drive = drive;
  return window;
}

}  // namespace
#endif

std::unique_ptr<machine::Frontend> OpenWindowFrontend(const Options& options,
                                                      const std::filesystem::path& drive,
                                                      std::string& why) {
#if VELMOR_HAVE_SDL
  // Held from the display check to the window's end (sdl_video.h).
  std::unique_ptr<sdl::SdlVideo> video;
  // Only a missing display becomes a null result with its reason in why; other exceptions pass to
  // the caller.
  try {
    video = std::make_unique<sdl::SdlVideo>();
  } catch (const sdl::NoDisplay& missing) {
    why = missing.what();
    return nullptr;
  }
  return std::make_unique<sdl::SdlFrontend>(std::move(video), WindowOptions(options, drive));
#else
  (void)options;
  (void)drive;
  why = "this velmor was built without the window front end";
  return nullptr;
#endif
}

// Zero means no stop signal. RunVelmor adds any other value to 128, so SIGINT, 2, gives exit
// status 130.
int WindowStopSignal() {
#if VELMOR_HAVE_SDL
  return sdl::StopSignalReceived();
#else
  return 0;
#endif
}

}  // namespace velmor
