#pragma once
// The window front end, on SDL2: the machine's screen in a window and the
// window's keyboard as the game's keys.
//
// Implemented:
//  - a resizable window titled "velmor", or full screen on the desktop;
//    Alt+Enter and F11 switch between the two (without a window manager,
//    the window covers the display itself). Its first size is the largest
//    whole scale of 320x240 that fits the desktop's usable area with the
//    window's decorations; it cannot be made smaller than 320x240
//  - the 320x200 screen through the colour table (0..63 shown as 0..255) as
//    a 4:3 picture (each pixel 1.2 times as tall as wide, picture_layout.h),
//    centred between black bars: sharp (as large as fits, every row the
//    same height) or nearest (the largest whole scale, each output pixel
//    the screen pixel under its centre)
//  - arrows and keypad 8/2/4/6 (whatever Num Lock says) as the extended
//    arrow keys; F1 to F10, Home, End, Page Up/Down, Insert and Delete as
//    extended keys; Enter, keypad Enter, Escape, Backspace and Tab; Ctrl
//    and a letter as characters 1 to 26; typed printable ASCII, so Shift
//    and Caps Lock work as on any keyboard (sdl_keys.h); a held
//    key repeats at the desktop's rate, but a repeat is dropped while keys
//    are still waiting, so the hero stops when the key is let go; keys the
//    settings bind to game keys (window_settings.h)
//  - game controllers, plugged in at any time (sdl_gamepads.h)
//  - WaitKey sleeps in the event queue; the window is drawn only when the
//    screen or the window changed, and then only the rows that changed are
//    sent to the texture
//  - closing the window, SIGINT and SIGTERM end the run with StopRequested,
//    in any wait, also while a program started by the game runs without
//    asking for a key (CheckStop); StopSignalReceived() tells a signal from
//    a closed window
//  - F12 saves a screen shot into the user's data folder and says where on
//    standard error and in the window's title
//  - --record: every key the program gets, as a key script (key_recording.h)
//  - the clock: local time of day at every reading, in steps of 1/1024 s;
//    a recording holds every reading (key_recording.h)
//  - snapshots (snapshot_slots.h), only at the exploration loop's key wait:
//    F5 saves, F9 loads the newest; the window closed, Escape, SIGINT or
//    SIGTERM there leave an automatic one; --resume loads the newest at the
//    first exploration wait. Elsewhere F5 and F9 are refused. The title
//    says what happened ("velmor - Saved"); the clock stays the time of day
//  - SDL's software renderer drawing straight into the window's frame
//    buffer: a fraction of the memory of its OpenGL one, and quicker for a
//    picture this size (bench/window_benchmark.cpp). SDL_RENDER_DRIVER and
//    SDL_FRAMEBUFFER_ACCELERATION in the environment still choose another
// Not done:
//  - the keys with Shift, Ctrl or Alt give what they give alone (a DOS
//    keyboard gives other codes for Shift+F1 or Ctrl+Home); F5, F9, F11 and
//    F12 are the window's own; keypad digits other than the arrows type digits with
//    Num Lock on and give nothing with it off

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/machine/machine.h"
#include "hosts/sdl/key_recording.h"
#include "hosts/sdl/picture_layout.h"
#include "hosts/sdl/sdl_gamepads.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/stop_signals.h"
#include "hosts/sdl/window_settings.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace velmor::machine {

struct SdlOptions {
  int scale = 0;  // window size in whole steps of 320x240; 0: the largest that fits the desktop
  bool fullscreen = false;
  std::optional<std::filesystem::path> record;  // --record FILE
  bool resume = false;                          // --resume
  Scaling scaling = Scaling::Sharp;
  // Keyboard keys bound to game keys, and the controllers' buttons.
  std::map<SDL_Scancode, std::string> keys;
  std::map<SDL_GameControllerButton, std::string> pad = WindowSettings::DefaultPadBindings();
};

// Whether a window can be opened at all; when not, `why` says in a few
// words what is missing, for a message that tells the user what to do.
// SDL's invisible fallback drivers count as no display unless asked for.
bool SdlDisplayAvailable(std::string& why);

// Seconds since midnight now, local time, rounded down to a step of 1/1024
// s. Such numbers add up exactly and print as short exact decimals, so a
// recorded session's wait= and busy= tokens give the replay the very same
// clock.
double WindowTimeOfDay();

class SdlFrontend final : public Frontend {
 public:
  // Opens the window (and the recording); throws std::runtime_error when
  // SDL cannot.
  explicit SdlFrontend(const SdlOptions& options);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  std::string WaitKey() override;
  std::string WaitExplorationKey() override;
  // The time of day now; a recording writes down how far it moved.
  double ClockNow() override;
  void ScreenChanged() override;
  // Keys queued before now are dropped unrecorded, so a replay of the
  // recording, which never holds them, plays the same.
  void DiscardTypedKeys() override;
  // Takes the events that have come (a key is kept for the next WaitKey),
  // shows a screen that changed, and throws StopRequested for a close or a
  // stop signal.
  void CheckStop() override;
  int StopCheckIntervalMs() const override;

 private:
  // Holds SDL's video subsystem for as long as the window lives.
  struct VideoSubsystem {
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  };
  // And the game controller subsystem, where there is one to be had.
  struct ControllerSubsystem {
    ControllerSubsystem();
    ~ControllerSubsystem();
    ControllerSubsystem(const ControllerSubsystem&) = delete;
    ControllerSubsystem& operator=(const ControllerSubsystem&) = delete;
    bool started = false;
  };
  struct Destroy {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
  };

  // Turns one event into keys or window changes; throws StopRequested.
  void HandleEvent(const SDL_Event& event);
  // Takes every event already queued, without waiting.
  void DrainEvents();
  void QueueKey(std::string key, bool repeat);
  void QueuePadKeys(const std::vector<PadKey>& keys);
  // Waits for the next event, or for a held direction's repeat; throws
  // StopRequested.
  void WaitForEvent();
  // Hands the next waiting key to the program.
  std::string TakeKey();
  // What the window's own keys do (sdl_keys.h).
  void RunWindowKey(WindowKey key);
  void ToggleFullscreen();
  // F5 or F9: carried out at the exploration wait, refused elsewhere.
  void SnapshotKey(bool save);
  // Saves into the world's folder; false (with the title saying why) when
  // it could not.
  bool SaveSnapshotAs(std::string_view name);
  void LoadNewestSnapshot(bool resuming);
  // The title says `what`; standard error says it too, with `detail`.
  void ShowInTitle(const std::string& what, const std::string& detail = "");
  bool Fullscreen() const;
  void SetFullscreen(bool full);
  void SaveScreenshot();
  // Sizes the window at the largest whole scale whose window, decorations
  // included, fits the desktop's usable area, centred in it. Decorations
  // are known only once a window manager has framed the window.
  void FitWindowToDesktop();
  // The texture the screen is drawn into before it is stretched onto the
  // window; with nearest scaling 320 x the picture's height (rows repeated
  // here, so the renderer only ever scales by a whole factor across), with
  // sharp scaling the screen enlarged by whole factors.
  void CreateTexture(int width, int rows);
  // Copies what changed of the machine's screen to the window.
  void Present();

  // Declared in this order so that they are destroyed in the reverse one.
  VideoSubsystem video_;
  StopSignalWatch stopSignals_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  ControllerSubsystem controllers_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;
  int textureWidth_ = 0;
  int textureRows_ = 0;
  Scaling scaling_;
  std::map<SDL_Scancode, std::string> boundKeys_;
  std::optional<SdlGamepads> gamepads_;
  // The window is sized to the desktop until the player has a key or
  // changes it: a window manager may tell its decorations late.
  bool fitPending_ = false;
  // Full screen made by the window itself, where no window manager does it,
  // and the window's place and size to go back to.
  bool ownFullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;

  std::deque<std::string> keys_;
  bool screenDirty_ = true;   // the machine may have changed the screen since the last present
  bool windowDirty_ = true;   // the window lost its picture (shown, resized, uncovered)
  bool textureStale_ = true;  // the texture holds nothing of the screen yet
  // Digits the keypad typed as arrows, whose text events are still to come
  // (see KeyDown::swallowText), with the time of their key press. An input
  // method may deliver the text after later key presses, so they wait here
  // until their text arrives or a short time has passed.
  std::deque<std::pair<char, std::uint32_t>> keypadText_;
  bool lastPressRepeated_ = false;  // the text event that follows belongs to a repeat

  // What the window shows, to find what changed.
  std::array<std::uint8_t, kPixels> shownPixels_{};
  std::array<std::array<std::uint8_t, 3>, 256> shownPalette_{};

  std::optional<KeyRecorder> recorder_;
  bool exploring_ = false;      // inside WaitExplorationKey
  bool resumePending_ = false;  // --resume, until the first exploration wait
};

}  // namespace velmor::machine
