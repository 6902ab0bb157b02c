/*
 * Keeps one SDL window sized, placed and titled. The constructor makes it hidden, Show brings it
 * up, and FitToDesktop then corrects the size by the measured frame; it can be called again and
 * changes nothing once the size is right. Full screen goes through SDL where a window manager
 * runs, and otherwise the window is laid over the display and its old place remembered. The title
 * has two layers, a timed message over the standing words, and messageEndsAt_ tells which one
 * shows.
 */
#include "hosts/sdl/desktop_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "hosts/run_files/picture_layout.h"
#include "hosts/sdl/desktop_window_manager.h"
#include "hosts/sdl/sdl_video.h"

namespace velmor::sdl {
namespace {

using run_files::kPictureUnitHeight;
using run_files::kPictureUnitWidth;

// Long enough to read a line, short enough that the title soon says again
// what it always says.
constexpr std::uint64_t kTitleMessageMs = 5000;

struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

Borders WindowBorders(SDL_Window* window) {
  Borders borders;
  // Fails, leaving nothing filled in, where there is no window manager.
  if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    return {};
  }
  return borders;
}

}  // namespace

// fitPending_ is set from the argument before the body replaces a scale of 0, so a size the caller
// chose is not refitted later.
DesktopWindow::DesktopWindow(int scale) : fitPending_(scale <= 0) {
  // Stands if the bounds cannot be had: 640x480 gives scale 2.
  SDL_Rect usable{0, 0, 2 * kPictureUnitWidth, 2 * kPictureUnitHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (scale <= 0) scale = run_files::ScaleThatFits(usable.w, usable.h);
  // Hidden until its size is settled, so that no window manager sees it at
  // a size it does not keep.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow("velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPictureUnitWidth * scale, kPictureUnitHeight * scale, flags));
  if (!window_) throw std::runtime_error(SdlErrorText("cannot open the window"));
  SDL_SetWindowMinimumSize(window_.get(), kPictureUnitWidth, kPictureUnitHeight);
}

void DesktopWindow::Show() {
  SDL_ShowWindow(window_.get());
  FitToDesktop();
}

bool DesktopWindow::FitToDesktop() {
  if (!fitPending_ || Fullscreen()) return false;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return false;
  const Borders borders = WindowBorders(window_.get());
  // With 1920x1050 usable and a title bar 30 high, 1020 rows remain: the height allows 4 and the
  // width 6, so the window becomes 1280x960.
  const int scale = run_files::ScaleThatFits(usable.w - borders.left - borders.right,
                                             usable.h - borders.top - borders.bottom);
  const int width = kPictureUnitWidth * scale;
  const int height = kPictureUnitHeight * scale;
  int shownWidth = 0;
  int shownHeight = 0;
  SDL_GetWindowSize(window_.get(), &shownWidth, &shownHeight);
  if (shownWidth == width && shownHeight == height) return false;
  SDL_SetWindowSize(window_.get(), width, height);
  const int outerWidth = width + borders.left + borders.right;
  const int outerHeight = height + borders.top + borders.bottom;
  // The position is that of the window's contents, so the frame's left and top are added. The max
  // keeps a window larger than the area from starting above or left of it.
  SDL_SetWindowPosition(window_.get(),
                        usable.x + std::max(0, (usable.w - outerWidth) / 2) + borders.left,
                        usable.y + std::max(0, (usable.h - outerHeight) / 2) + borders.top);
  return true;
}

bool DesktopWindow::Fullscreen() const {
  // SDL's flag stays unset when the window covers the display by itself, so both are asked. The
  // desktop kind of full screen contains this flag's bit too.
  return ownFullscreen_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopWindow::SetFullscreen(bool full) {
  if (full == Fullscreen()) return;
  if (WindowManagerRuns(window_.get())) {
    SDL_SetWindowFullscreen(window_.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (full) {
    // No one to ask: the window covers the display itself, and goes back
    // to where and how large it was.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display) !=
        0) {
      return;
    }
    // Place and size are saved before the calls below change them, as the way back reads them from
    // windowed_.
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    SDL_SetWindowPosition(window_.get(), display.x, display.y);
    SDL_SetWindowSize(window_.get(), display.w, display.h);
    SDL_RaiseWindow(window_.get());
    ownFullscreen_ = true;
  } else {
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
    ownFullscreen_ = false;
  }
  // The game is played with the keyboard alone.
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
}

void DesktopWindow::ShowInTitle(const std::string& what, const std::string& detail) {
  SDL_SetWindowTitle(window_.get(), ("velmor - " + what).c_str());
  // A new message replaces the one showing and starts the time afresh. The clock is
  // SDL_GetTicks64, so EndTitleMessageIfDue must be given times from it.
  messageEndsAt_ = SDL_GetTicks64() + kTitleMessageMs;
  std::cerr << "velmor: " << what << (detail.empty() ? "" : ": " + detail) << std::endl;
}

void DesktopWindow::SetStandingTitle(const std::string& words) {
  const std::string title = words.empty() ? "velmor" : "velmor - " + words;
  if (title == standingTitle_) return;
  standingTitle_ = title;
  // While a message shows, the new words are only stored; EndTitleMessageIfDue puts them up later.
  if (!messageEndsAt_) SDL_SetWindowTitle(window_.get(), standingTitle_.c_str());
}

void DesktopWindow::EndTitleMessageIfDue(std::uint64_t nowMs) {
  if (!messageEndsAt_ || nowMs < *messageEndsAt_) return;
  messageEndsAt_.reset();
  SDL_SetWindowTitle(window_.get(), standingTitle_.c_str());
}

}  // namespace velmor::sdl
