#include "hosts/sdl/window_picture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "hosts/run_files/picture_layout.h"
#include "hosts/sdl/sdl_video.h"
#include "png/indexed_png.h"

namespace velmor::sdl {
namespace {

using run_files::kScreenColumns;
using run_files::kScreenRows;

// The texture's pixels: the format of a window's frame buffer on every
// common desktop, so the software renderer copies without converting, and
// without alpha, so it copies without blending.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;

std::uint32_t Argb(const std::array<std::uint8_t, 3>& entry) {
  return 0xFF000000u | std::uint32_t{png::SixBitTo8(entry[0])} << 16 |
         std::uint32_t{png::SixBitTo8(entry[1])} << 8 | png::SixBitTo8(entry[2]);
}

void PreferSoftwareRenderer() {
  // Chosen by measurement (bench/window_benchmark.cpp); the environment's
  // own choice wins over these.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

WindowPicture::WindowPicture(SDL_Window* window, Scaling scaling) : scaling_(scaling) {
  PreferSoftwareRenderer();
  renderer_.reset(SDL_CreateRenderer(window, -1, 0));
  if (!renderer_) throw std::runtime_error(SdlErrorText("cannot draw in the window"));
}

void WindowPicture::DeviceReset() {
  texture_.reset();
  windowDirty_ = true;
}

void WindowPicture::PresentIfChanged() {
  if (screenDirty_ || windowDirty_) Present();
}

void WindowPicture::CreateTexture(int width, int rows) {
  texture_.reset(
      SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING, width, rows));
  if (!texture_) throw std::runtime_error(SdlErrorText("cannot make the screen's texture"));
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  // Nearest: the renderer scales by a whole factor across and must keep it
  // sharp. Sharp: what remains after the whole factors is stretched
  // smoothly.
  SDL_SetTextureScaleMode(texture_.get(),
                          scaling_ == Scaling::Sharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  textureWidth_ = width;
  textureRows_ = rows;
  textureStale_ = true;
}

void WindowPicture::Present() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  // Where the picture goes, and how the texture's rows and columns stand
  // for the screen's.
  run_files::PictureRect target;
  int textureWidth = kScreenColumns;
  int rows = 0;
  int across = 1;  // texture columns per screen column
  int down = 0;    // sharp: texture rows per screen row; 0: nearest's uneven rows
  if (scaling_ == Scaling::Sharp) {
    const run_files::SharpLayout layout = run_files::LayOutSharpPicture(outputWidth, outputHeight);
    target = layout.rect;
    across = layout.scaleAcross;
    down = layout.scaleDown;
    textureWidth = kScreenColumns * across;
    rows = kScreenRows * down;
  } else {
    const run_files::PictureLayout layout = run_files::LayOutPicture(outputWidth, outputHeight);
    target = layout.rect;
    // Too small a window for a whole scale gets the 240-row picture shrunk.
    rows = layout.scale >= 1 ? layout.rect.height : run_files::kPictureUnitHeight;
  }
  if (!texture_ || textureWidth != textureWidth_ || rows != textureRows_) {
    CreateTexture(textureWidth, rows);
  }
  auto screenRowOf = [&](int textureRow) {
    return down > 0 ? textureRow / down : run_files::RowOfPicture(textureRow, rows);
  };

  // The screen rows that differ from what the window shows.
  const machine::ScreenState& screen = machine::Screen();
  int first = 0;
  int last = kScreenRows - 1;
  if (!textureStale_ && screen.palette == shownPalette_) {
    auto rowDiffers = [&](int y) {
      return std::memcmp(&screen.pixels[y * kScreenColumns], &shownPixels_[y * kScreenColumns],
                         kScreenColumns) != 0;
    };
    while (first < kScreenRows && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
  }
  screenDirty_ = false;
  if (first > last && !windowDirty_) return;

  if (first <= last) {
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = Argb(screen.palette[i]);
    // The texture rows that show screen rows first..last.
    int top = 0;
    while (screenRowOf(top) < first) ++top;
    int bottom = top;
    while (bottom + 1 < rows && screenRowOf(bottom + 1) <= last) ++bottom;
    const SDL_Rect band{0, top, textureWidth, bottom - top + 1};
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), &band, &texels, &pitch) == 0) {
      for (int r = top; r <= bottom; ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) +
                                                     (r - top) * pitch);
        const std::uint8_t* source = &screen.pixels[screenRowOf(r) * kScreenColumns];
        for (int x = 0; x < kScreenColumns; ++x) {
          std::fill_n(row + x * across, across, colours[source[x]]);
        }
      }
      SDL_UnlockTexture(texture_.get());
      std::memcpy(&shownPixels_[first * kScreenColumns], &screen.pixels[first * kScreenColumns],
                  static_cast<std::size_t>(last - first + 1) * kScreenColumns);
      shownPalette_ = screen.palette;
      textureStale_ = false;
    }
  }

  const SDL_Rect picture{target.x, target.y, target.width, target.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &picture);
  SDL_RenderPresent(renderer_.get());
  windowDirty_ = false;
}

}  // namespace velmor::sdl
