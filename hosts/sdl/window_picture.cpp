/*
 * Keeps the window showing the machine's screen while redrawing as little as it can: Present
 * compares the screen with the copy of what was last shown and narrows the work to one rectangle.
 * TakeFrameBuffer runs before that comparison, since a new size replaces the scaler and marks the
 * whole window for drawing. DrawAndShow then turns the palette into output pixels and draws
 * through SDL's window surface, or hands over to DrawAndPutBands when there is an X output.
 */
#include "hosts/sdl/window_picture.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <stdexcept>

#include "hosts/run_files/picture_layout.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/x_picture_output.h"
#include "png/indexed_png.h"

namespace velmor::sdl {
namespace {

using run_files::kScreenColumns;
using run_files::kScreenRows;

// True when SDL is to hand the window's pixels to the display as they are,
// not through one of its renderers. Chosen by measurement
// (bench/window_benchmark.cpp); the environment's own choice wins over it.
bool PlainFrameBuffer() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  // As SDL reads it: anything but "0" or "false" asks for a renderer.
  return hint != nullptr && (*hint == '0' || SDL_strcasecmp(hint, "false") == 0);
}

// Whether the scaler can draw into `format` itself: 32-bit pixels of a
// byte a channel, which it mixes byte by byte.
bool ByteChannels(const SDL_PixelFormat& format) {
  // A loss of 0 means the channel has its full 8 bits, and a shift divisible by 8 that it starts
  // on a byte. ARGB2101010 also takes 4 bytes a pixel, but its red starts at bit 20, and 20 % 8 is
  // 4, so it is refused.
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

}  // namespace

WindowPicture::WindowPicture(SDL_Window* window, Scaling scaling)
    : window_(window), scaling_(scaling) {
  if (PlainFrameBuffer()) x_ = XPictureOutput::ForWindow(window);
  if (!TakeFrameBuffer()) throw std::runtime_error(SdlErrorText("cannot draw in the window"));
}

// Defined here because the header merely declares XPictureOutput, and unique_ptr needs the
// complete type to delete it.
WindowPicture::~WindowPicture() = default;

void WindowPicture::PresentIfChanged() {
  if (screenDirty_ || windowDirty_) Present();
}

bool WindowPicture::TakeFrameBuffer() {
  if (x_) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    if (scaler_ && width == frameWidth_ && height == frameHeight_) return true;
    frameWidth_ = width;
    frameHeight_ = height;
    scaler_.emplace(scaling_, width, height);
    windowDirty_ = true;
    pictureStale_ = true;
    return true;
  }
  // SDL makes a new one when the window's size changed, and frees the old.
  SDL_Surface* frame = SDL_GetWindowSurface(window_);
  if (frame == nullptr) return false;
  // The size is compared as well as the pointer, since a new surface may get the address of the
  // freed one.
  if (frame == frame_ && scaler_ && frame->w == frameWidth_ && frame->h == frameHeight_) {
    return true;
  }
  frame_ = frame;
  frameWidth_ = frame->w;
  frameHeight_ = frame->h;
  scaler_.emplace(scaling_, frame->w, frame->h);
  converted_.reset();
  if (!ByteChannels(*frame->format)) {
    // As large as the picture, without the bars, so drawing into it starts at its own corner and
    // the blit adds rect.x and rect.y.
    const run_files::PictureRect& rect = scaler_->Rect();
    converted_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, rect.width, rect.height, 32, SDL_PIXELFORMAT_RGB888));
    if (!converted_) return false;
  }
  windowDirty_ = true;
  pictureStale_ = true;
  return true;
}

void WindowPicture::Present() {
  // Tried again at the next chance, the flags left as they are.
  if (!TakeFrameBuffer()) return;

  // The screen rows, and the columns within them, that differ from what
  // the window shows: a step of the hero changes two cells.
  const machine::ScreenState& screen = machine::Screen();
  // The whole screen unless narrowed below: a changed palette can alter the colour of pixels whose
  // index stayed the same, so comparing indexes tells enough only while the palette is equal.
  int first = 0;
  int last = kScreenRows - 1;
  int left = 0;
  int right = kScreenColumns - 1;
  if (!pictureStale_ && screen.palette == shownPalette_) {
    auto rowDiffers = [&](int y) {
      return std::memcmp(&screen.pixels[y * kScreenColumns], &shownPixels_[y * kScreenColumns],
                         kScreenColumns) != 0;
    };
    while (first < kScreenRows && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
    // An empty range that the rows can only widen: with changes at column 40 in row 10 and at 25
    // and 60 in row 12, left goes 320, 40, 25 and right -1, 40, 60. Later rows are searched just
    // outside the range found so far.
    left = kScreenColumns;
    right = -1;
    for (int y = first; y <= last; ++y) {
      const std::uint8_t* now = &screen.pixels[y * kScreenColumns];
      const std::uint8_t* shown = &shownPixels_[y * kScreenColumns];
      for (int x = 0; x < left; ++x) {
        if (now[x] != shown[x]) left = x;
      }
      for (int x = kScreenColumns - 1; x > right; --x) {
        if (now[x] != shown[x]) right = x;
      }
    }
  }
  screenDirty_ = false;
  if (windowDirty_) {
    DrawAndShow(scaler_->AllRows(), scaler_->AllColumns(), true);
  } else if (first <= last) {
    DrawAndShow(scaler_->RowsShowing(first, last), scaler_->ColumnsShowing(left, right), false);
  } else {
    // No row differed: first ran to 200 while last stayed 199. The copy already equals the screen
    // and needs no update.
    return;
  }
  std::memcpy(shownPixels_.data(), screen.pixels.data(), shownPixels_.size());
  shownPalette_ = screen.palette;
  pictureStale_ = false;
  windowDirty_ = false;
}

void WindowPicture::DrawAndShow(PictureScaler::Span rows, PictureScaler::Span columns, bool whole) {
  if (x_) {
    DrawAndPutBands(rows, columns, whole);
    return;
  }
  const machine::ScreenState& screen = machine::Screen();
  const run_files::PictureRect& rect = scaler_->Rect();
  SDL_Surface* target = converted_ ? converted_.get() : frame_;
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& entry = screen.palette[i];
    colours[i] = SDL_MapRGB(target->format, png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]),
                            png::SixBitTo8(entry[2]));
  }
  if (whole) SDL_FillRect(frame_, nullptr, SDL_MapRGB(frame_->format, 0, 0, 0));
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  std::uint8_t* picture = static_cast<std::uint8_t*>(target->pixels);
  // The frame buffer holds the bars too, so the picture's corner is added; 4 is the bytes a pixel,
  // which ByteChannels has checked.
  if (!converted_) picture += static_cast<std::ptrdiff_t>(rect.y) * target->pitch + rect.x * 4;
  picture += static_cast<std::ptrdiff_t>(rows.first) * target->pitch + columns.first * 4;
  scaler_->Draw(screen.pixels.data(), colours, rows, columns, picture, target->pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  SDL_Rect band{rect.x + columns.first, rect.y + rows.first, columns.last - columns.first + 1,
                rows.last - rows.first + 1};
  if (converted_) {
    SDL_Rect from{columns.first, rows.first, band.w, band.h};
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so it gets
    // a copy and band stays intact for the update below.
    SDL_Rect to = band;
    SDL_BlitSurface(converted_.get(), &from, frame_, &to);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
}

void WindowPicture::DrawAndPutBands(PictureScaler::Span rows, PictureScaler::Span columns,
                                    bool whole) {
  const machine::ScreenState& screen = machine::Screen();
  const run_files::PictureRect& rect = scaler_->Rect();
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& entry = screen.palette[i];
    colours[i] =
        x_->Pixel(png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]), png::SixBitTo8(entry[2]));
  }
  if (whole) x_->Clear(frameWidth_, frameHeight_);
  const int width = columns.last - columns.first + 1;
  const int bandRows = x_->BandRows(width);
  std::uint8_t* band = x_->Band(width);
  // Rows 0..99 with 40 rows to a band are drawn as 0..39, 40..79 and 80..99, each into the same
  // buffer; std::min cuts the last one short.
  for (int first = rows.first; first <= rows.last; first += bandRows) {
    const PictureScaler::Span these{first, std::min(rows.last, first + bandRows - 1)};
    scaler_->Draw(screen.pixels.data(), colours, these, columns, band,
                  XPictureOutput::Pitch(width));
    x_->PutBand(rect.x + columns.first, rect.y + these.first, width, these.last - these.first + 1);
  }
  x_->Flush();
}

}  // namespace velmor::sdl
