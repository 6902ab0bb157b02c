#pragma once
// The window front end, on SDL2: the machine's screen in a window and the
// window's keyboard as the game's keys.
//
// Implemented:
//  - a resizable window titled "velmor", or full screen on the desktop;
//    Alt+Enter and F11 switch between the two
//  - the 320x200 screen through the colour table, scaled by a whole factor
//    with nearest-neighbour pixels into a 4:3 picture (each pixel 1.2 times
//    as tall as wide), centred between black bars
//  - arrows and keypad 8/2/4/6 (whatever Num Lock says) as the extended
//    arrow keys; Enter, keypad Enter, Escape, Backspace and Tab; typed
//    printable ASCII, so Shift and Caps Lock work as on any keyboard
//  - WaitKey sleeps in the event queue; closing the window ends the run
//    with WindowClosed
//  - the clock: local time of day
// Not yet:
//  - recording a run, F12 screen shots, stopping cleanly on a signal
//  - other keys (function keys, Home/End, keypad digits other than the
//    arrows with Num Lock off) give nothing

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "hosts/machine/machine.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace velmor::machine {

struct SdlOptions {
  int scale = 0;  // window size in whole steps of 320x240; 0: the largest that fits the desktop
  bool fullscreen = false;
};

// Whether a window can be opened at all; when not, `why` says in a few
// words what is missing, for a message that tells the user what to do.
// SDL's invisible fallback drivers count as no display unless asked for.
bool SdlDisplayAvailable(std::string& why);

class SdlFrontend final : public Frontend {
 public:
  // Opens the window; throws std::runtime_error when SDL cannot.
  explicit SdlFrontend(const SdlOptions& options);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  std::string WaitKey() override;
  std::string PollKey() override;
  double ClockNow() override;
  void ScreenChanged() override;

 private:
  // Holds SDL's video subsystem for as long as the window lives.
  struct VideoSubsystem {
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  };
  struct Destroy {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
  };

  // Turns one event into keys or window changes; throws WindowClosed.
  void HandleEvent(const SDL_Event& event);
  // Takes every event already queued, without waiting.
  void DrainEvents();
  void ToggleFullscreen();
  void CreateTexture();
  // Copies the machine's screen to the window.
  void Present();

  // Declared in this order so that they are destroyed in the reverse one.
  VideoSubsystem video_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;

  std::deque<std::string> keys_;
  bool screenDirty_ = true;  // the machine changed the screen since the last present
  bool windowDirty_ = true;  // the window lost its picture (shown, resized, uncovered)
  char swallowText_ = 0;     // see KeyDown::swallowText
  std::uint64_t lastPresentMs_ = 0;
};

}  // namespace velmor::machine
