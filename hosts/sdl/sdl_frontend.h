#pragma once
// The window front end, on SDL2: the machine's screen in a window and the
// window's keyboard as the game's keys.
//
// Implemented:
//  - a resizable window titled "velmor", or full screen on the desktop;
//    Alt+Enter and F11 switch between the two (desktop_window.h)
//  - the screen as a 4:3 picture, sharp or nearest (window_picture.h)
//  - arrows and keypad 8/2/4/6 (whatever Num Lock says) as the extended
//    arrow keys; F1 to F10, Home, End, Page Up/Down, Insert and Delete as
//    extended keys; Enter, keypad Enter, Escape, Backspace and Tab; Ctrl
//    and a letter as characters 1 to 26; typed printable ASCII, so Shift
//    and Caps Lock work as on any keyboard (sdl_keys.h); held keys and
//    bound keys (window_keyboard.h)
//  - game controllers, plugged in at any time (sdl_gamepads.h)
//  - WaitKey sleeps in the event queue; the window is drawn only when the
//    screen or the window changed, and then only the part that shows what
//    changed is drawn and handed to the display (window_picture.h)
//  - closing the window, SIGINT and SIGTERM end the run with StopRequested,
//    in any wait, also while a program started by the game runs without
//    asking for a key (CheckStop); StopSignalReceived() tells a signal from
//    a closed window
//  - F12 saves a screen shot into the user's data folder and says where on
//    standard error and in the window's title
//  - --record: every key the program gets, as a key script (key_recording.h)
//  - the clock: local time of day at every reading, in steps of 1/1024 s;
//    a recording holds every reading (key_recording.h)
//  - snapshots, only at the exploration loop's key wait (window_snapshots.h)
//  - the hero's level and health in the title while exploring, refreshed at
//    every exploration wait (the battle program's record read again only
//    after a fight, a load, a new game or a reload, hero_standing.h); a
//    message there (a save, a screen shot) gives way to them after a few
//    seconds (desktop_window.h)
//  - the picture scaled straight from the screen (picture_scaler.h), on X
//    handed to the X server a band at a time (x_picture_output.h), elsewhere
//    into the window's frame buffer
//  - F8 and every build that lands from velmor-build-world --watch reload
//    the world where the hero stands (world_reload_watch.h)
//  - no window-less wait: a display that SDL cannot reach is the end of the
//    start (sdl_video.h)
// Not done:
//  - the keys with Shift, Ctrl or Alt give what they give alone (a DOS
//    keyboard gives other codes for Shift+F1 or Ctrl+Home); F5, F9, F11 and
//    F12 are the window's own, and F2 on the first screen of a resumed game; keypad digits other
//    than the arrows type digits with Num Lock on and give nothing with it off

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/machine/machine.h"
#include "hosts/sdl/desktop_window.h"
#include "hosts/sdl/key_recording.h"
#include "hosts/sdl/sdl_gamepads.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/stop_signals.h"
#include "hosts/sdl/window_keyboard.h"
#include "hosts/sdl/window_picture.h"
#include "hosts/sdl/window_settings.h"
#include "hosts/sdl/window_snapshots.h"
#include "hosts/sdl/world_reload_watch.h"
#include "hosts/snapshot/hero_standing.h"

union SDL_Event;

namespace velmor::sdl {

struct SdlOptions {
  int scale = 0;  // window size in whole steps of 320x240; 0: the largest that fits the desktop
  bool fullscreen = false;
  std::optional<std::filesystem::path> record;  // --record FILE
  bool resume = true;                           // false: --new
  Scaling scaling = Scaling::Sharp;
  // Keyboard keys bound to game keys, and the controllers' buttons.
  std::map<SDL_Scancode, std::string> keys;
  std::map<SDL_GameControllerButton, std::string> pad = WindowSettings::DefaultPadBindings();
  // The folder that stands for drive C:, watched for builds of its world.
  std::filesystem::path drive;
};

class SdlFrontend final : public machine::Frontend {
 public:
  // Opens the window (and the recording) on the display `video` reached;
  // throws std::runtime_error when SDL cannot.
  SdlFrontend(std::unique_ptr<SdlVideo> video, const SdlOptions& options);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  std::string WaitKey() override;
  std::string WaitExplorationKey() override;
  // Keeps the game as it stood at the last exploration wait.
  void RunEnded() override;
  // The time of day now; a recording writes down how far it moved.
  double ClockNow() override;
  void ScreenChanged() override;
  // Keys typed before now, and before the next WaitKey begins, are dropped
  // unrecorded, so a replay of the recording, which never holds them,
  // plays the same.
  void DiscardTypedKeys() override;
  // Takes the events that have come (a key is kept for the next WaitKey),
  // shows a screen that changed, and throws StopRequested for a close or a
  // stop signal.
  void CheckStop() override;
  int StopCheckIntervalMs() const override;

 private:
  // The game controller subsystem, where there is one to be had.
  struct ControllerSubsystem {
    ControllerSubsystem();
    ~ControllerSubsystem();
    ControllerSubsystem(const ControllerSubsystem&) = delete;
    ControllerSubsystem& operator=(const ControllerSubsystem&) = delete;
    bool started = false;
  };

  // Turns one event into keys or window changes; throws StopRequested.
  void HandleEvent(const SDL_Event& event);
  // Drops the keys just queued when `typedAt` is before dropTypedUntil_.
  void DropIfTypedAhead(std::uint32_t typedAt);
  // Takes every event already queued, without waiting.
  void DrainEvents();
  void QueuePadKeys(const std::vector<PadKey>& keys);
  // Waits for the next event, or for a held direction's repeat; throws
  // StopRequested.
  void WaitForEvent();
  // Hands the next waiting key to the program.
  std::string TakeKey();
  // At the exploration wait: the hero's level and health as the title's
  // standing words; with `filesPutBack`, read from the drive's files anew.
  void ShowStanding(bool filesPutBack = false);
  // What the window's own keys do (sdl_keys.h).
  void RunWindowKey(WindowKey key);
  void SetFullscreen(bool full);
  void SaveScreenshot();

  // Declared in this order so that they are destroyed in the reverse one.
  std::unique_ptr<SdlVideo> video_;
  StopSignalWatch stopSignals_;
  DesktopWindow window_;
  WindowPicture picture_;
  ControllerSubsystem controllers_;
  std::optional<SdlGamepads> gamepads_;
  WindowKeyboard keyboard_;
  WindowSnapshots snapshots_;
  snapshot::HeroStandingWords standing_;
  WorldReloadWatch reloadWatch_;
  // F8 or a landed build, carried out at the game's next key wait (a fight
  // is played to its end first).
  bool reloadAsked_ = false;
  bool discardAtNextWait_ = false;  // DiscardTypedKeys, until the next WaitKey
  // Keys typed before this time (SDL's ticks) are dropped as they come.
  std::uint64_t dropTypedUntil_ = 0;
  std::optional<KeyRecorder> recorder_;
};

}  // namespace velmor::sdl
