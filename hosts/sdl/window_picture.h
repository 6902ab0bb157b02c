#pragma once
// What the window shows: the machine's 320x200 screen through the colour
// table (0..63 shown as 0..255) as a 4:3 picture (each pixel 1.2 times as
// tall as wide, picture_layout.h), centred between black bars; sharp (as
// large as fits, every row the same height) or nearest (the largest whole
// scale, each output pixel the screen pixel under its centre). It is drawn
// only when the screen or the window changed, and then only the rows that
// changed are sent to the texture.
//
// SDL's software renderer draws straight into the window's frame buffer: a
// fraction of the memory of its OpenGL one, and quicker for a picture this
// size (bench/window_benchmark.cpp). SDL_RENDER_DRIVER and
// SDL_FRAMEBUFFER_ACCELERATION in the environment still choose another.

#include <SDL2/SDL_render.h>

#include <array>
#include <cstdint>
#include <memory>

#include "hosts/machine/machine.h"
#include "hosts/sdl/window_settings.h"

namespace velmor::sdl {

class WindowPicture {
 public:
  // Throws std::runtime_error when SDL cannot draw in the window.
  WindowPicture(SDL_Window* window, Scaling scaling);

  // The machine may have changed the screen.
  void ScreenChanged() { screenDirty_ = true; }
  // The window lost its picture (shown, resized, uncovered).
  void WindowChanged() { windowDirty_ = true; }
  // The renderer's device was lost, and the texture with it.
  void DeviceReset();
  // Draws what changed, when anything did.
  void PresentIfChanged();

 private:
  struct Destroy {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  // The texture the screen is drawn into before it is stretched onto the
  // window; with nearest scaling 320 x the picture's height (rows repeated
  // here, so the renderer only ever scales by a whole factor across), with
  // sharp scaling the screen enlarged by whole factors.
  void CreateTexture(int width, int rows);
  // Copies what changed of the machine's screen to the window.
  void Present();

  // Declared in this order so that they are destroyed in the reverse one.
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;
  Scaling scaling_;
  int textureWidth_ = 0;
  int textureRows_ = 0;
  bool screenDirty_ = true;
  bool windowDirty_ = true;
  bool textureStale_ = true;  // the texture holds nothing of the screen yet

  // What the window shows, to find what changed.
  std::array<std::uint8_t, machine::kPixels> shownPixels_{};
  std::array<std::array<std::uint8_t, 3>, 256> shownPalette_{};
};

}  // namespace velmor::sdl
