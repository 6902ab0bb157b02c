#pragma once
// The window on the desktop: made at the largest whole scale of 320x240
// that fits the desktop's usable area with the frame a window manager puts
// round it, never smaller than 320x240; full screen or not (made by the
// window itself where no window manager does it); its title.

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmor::sdl {

class DesktopWindow {
 public:
  // Makes the window, hidden, `scale` steps of 320x240 large (0: the
  // largest that fits the desktop, kept fitted until StopFitting). Throws
  // std::runtime_error when SDL cannot.
  explicit DesktopWindow(int scale);

  SDL_Window* Get() const { return window_.get(); }
  // Shows the window, fitted to the desktop.
  void Show();
  // Sizes the window at the largest whole scale whose window, decorations
  // included, fits the desktop's usable area, centred in it, until the
  // player has a key or changes it: decorations are known only once a
  // window manager has framed the window, which may tell them late. True
  // when the window changed.
  bool FitToDesktop();
  void StopFitting() { fitPending_ = false; }

  bool Fullscreen() const;
  void SetFullscreen(bool full);

  // The title says `what` for a few seconds, and then its standing words
  // again; standard error says it too, with `detail`.
  void ShowInTitle(const std::string& what, const std::string& detail = "");
  // What the title says when it has nothing to tell: "velmor", or "velmor"
  // and `words`.
  void SetStandingTitle(const std::string& words);
  // When a message's few seconds in the title are over (SDL's ticks), for
  // the wait for events to wake by.
  std::optional<std::uint64_t> TitleMessageEndsAt() const { return messageEndsAt_; }
  // Puts the standing words back once the message's time is over.
  void EndTitleMessageIfDue(std::uint64_t nowMs);

 private:
  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  std::unique_ptr<SDL_Window, Destroy> window_;
  bool fitPending_ = false;
  // Full screen made by the window itself, where no window manager does it,
  // and the window's place and size to go back to.
  bool ownFullscreen_ = false;
  SDL_Rect windowed_{};
  std::string standingTitle_ = "velmor";
  std::optional<std::uint64_t> messageEndsAt_;
};

}  // namespace velmor::sdl
