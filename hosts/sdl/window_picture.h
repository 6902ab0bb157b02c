#pragma once
// What the window shows: the machine's 320x200 screen through the colour
// table (0..63 shown as 0..255) as a 4:3 picture (each pixel 1.2 times as
// tall as wide, picture_layout.h), centred between black bars; sharp (as
// large as fits, every row the same height) or nearest (the largest whole
// scale, each output pixel the screen pixel under its centre).
//
// The picture is drawn by picture_scaler.h, only when the screen or the
// window changed, and then only the part (rows, and columns within them)
// that shows what changed, which alone is handed to the display: no
// texture, no renderer and no copy of the whole window per frame
// (bench/window_benchmark.cpp). On X it is drawn a band of rows at a time
// and each band handed to the X server (x_picture_output.h), so that no
// frame buffer the size of the window is kept; elsewhere it is drawn into
// the window's frame buffer (SDL's window surface). SDL_FRAMEBUFFER_ACCELERATION
// in the environment still has SDL put that frame buffer on the screen
// through one of its renderers instead.

#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/machine/machine.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/window_settings.h"

namespace velmor::sdl {

class XPictureOutput;

class WindowPicture {
 public:
  // Throws std::runtime_error when SDL cannot draw in the window.
  WindowPicture(SDL_Window* window, Scaling scaling);
  ~WindowPicture();

  // The machine may have changed the screen.
  void ScreenChanged() { screenDirty_ = true; }
  // The window lost its picture (shown, resized, uncovered).
  void WindowChanged() { windowDirty_ = true; }
  // Draws what changed, when anything did.
  void PresentIfChanged();

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  // Copies what changed of the machine's screen to the window.
  void Present();
  // The window's frame buffer, with the scaler for its size; false when SDL
  // has none to give now.
  bool TakeFrameBuffer();
  // Draws the part of the picture in `rows` and `columns` and hands it (or
  // the whole window, when `whole`) to the display.
  void DrawAndShow(PictureScaler::Span rows, PictureScaler::Span columns, bool whole);
  // The same on X, a band at a time.
  void DrawAndPutBands(PictureScaler::Span rows, PictureScaler::Span columns, bool whole);

  SDL_Window* window_;
  Scaling scaling_;
  // On X, unless SDL is asked to use a renderer: then SDL makes no frame
  // buffer, and frame_ stays null.
  std::unique_ptr<XPictureOutput> x_;
  SDL_Surface* frame_ = nullptr;  // the window's own, SDL frees it
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  std::optional<PictureScaler> scaler_;
  // Where the picture is drawn when the frame buffer's pixels are not 32-bit
  // with a byte a channel; it is then copied over, converted.
  std::unique_ptr<SDL_Surface, FreeSurface> converted_;
  bool screenDirty_ = true;
  bool windowDirty_ = true;
  bool pictureStale_ = true;  // the frame buffer holds nothing of the screen yet

  // What the window shows, to find what changed.
  std::array<std::uint8_t, machine::kPixels> shownPixels_{};
  std::array<std::array<std::uint8_t, 3>, 256> shownPalette_{};
};

}  // namespace velmor::sdl
