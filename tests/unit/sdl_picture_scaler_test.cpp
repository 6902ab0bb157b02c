// The window's picture, drawn row by row from the screen, is pixel for pixel
// the one SDL's software renderer drew before from a texture: sharp, the
// screen enlarged by whole factors and stretched smoothly; nearest, the
// screen's rows repeated in a texture and stretched by a whole factor across
// (or shrunk, in an output smaller than 320x240). Drawing only the part that
// shows a changed block of the screen gives the same picture as drawing it
// all.

#if VELMOR_HAVE_SDL

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hosts/run_files/picture_layout.h"
#include "hosts/sdl/picture_scaler.h"
#include "tests/support/case_name.h"

namespace velmor::sdl {
namespace {

using run_files::kScreenColumns;
using run_files::kScreenRows;

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

struct Screen {
  std::vector<std::uint8_t> pixels;
  std::array<std::uint32_t, 256> colours{};
};

// Blocks of colour with edges everywhere, and a palette of every shade, so
// that every mix the stretch makes is seen.
Screen RandomScreen(unsigned seed) {
  std::mt19937 random(seed);
  Screen screen;
  screen.pixels.resize(kScreenColumns * kScreenRows);
  for (auto& pixel : screen.pixels) pixel = static_cast<std::uint8_t>(random());
  for (auto& colour : screen.colours) colour = random() & 0xFFFFFF;
  return screen;
}

struct Surface {
  explicit Surface(int width, int height)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat)) {}
  ~Surface() { SDL_FreeSurface(surface); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  std::uint32_t At(int x, int y) const {
    return static_cast<const std::uint32_t*>(
               surface->pixels)[static_cast<std::size_t>(y) * surface->pitch / 4 + x] &
           0xFFFFFF;
  }
  SDL_Surface* surface;
};

// What SDL's software renderer drew into an output of this size.
void DrawWithRenderer(const Screen& screen, Scaling scaling, const Surface& output) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(output.surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  const int width = output.surface->w;
  const int height = output.surface->h;
  run_files::PictureRect target;
  int across = 1;
  int down = 0;
  int rows = 0;
  if (scaling == Scaling::Sharp) {
    const run_files::SharpLayout layout = run_files::LayOutSharpPicture(width, height);
    target = layout.rect;
    across = layout.scaleAcross;
    down = layout.scaleDown;
    rows = kScreenRows * down;
  } else {
    const run_files::PictureLayout layout = run_files::LayOutPicture(width, height);
    target = layout.rect;
    rows = layout.scale >= 1 ? layout.rect.height : run_files::kPictureUnitHeight;
  }
  const int textureWidth = kScreenColumns * across;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STREAMING, textureWidth, rows);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture,
                          scaling == Scaling::Sharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(textureWidth) * rows);
  for (int r = 0; r < rows; ++r) {
    const int screenRow = down > 0 ? r / down : run_files::RowOfPicture(r, rows);
    for (int x = 0; x < textureWidth; ++x) {
      texels[static_cast<std::size_t>(r) * textureWidth + x] =
          0xFF000000u | screen.colours[screen.pixels[screenRow * kScreenColumns + x / across]];
    }
  }
  SDL_UpdateTexture(texture, nullptr, texels.data(), textureWidth * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect picture{target.x, target.y, target.width, target.height};
  SDL_RenderCopy(renderer, texture, nullptr, &picture);
  SDL_RenderPresent(renderer);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
}

void DrawWithScaler(const Screen& screen, const PictureScaler& scaler, PictureScaler::Span rows,
                    PictureScaler::Span columns, const Surface& output) {
  const run_files::PictureRect& rect = scaler.Rect();
  std::uint8_t* band = static_cast<std::uint8_t*>(output.surface->pixels) +
                       static_cast<std::ptrdiff_t>(rect.y + rows.first) * output.surface->pitch +
                       (rect.x + columns.first) * 4;
  scaler.Draw(screen.pixels.data(), screen.colours, rows, columns, band, output.surface->pitch);
}

// The same part drawn a few rows at a time into a buffer of its own, as the
// window hands it to the X server, each band then copied into place.
void DrawInBands(const Screen& screen, const PictureScaler& scaler, PictureScaler::Span rows,
                 PictureScaler::Span columns, int bandRows, const Surface& output) {
  const run_files::PictureRect& rect = scaler.Rect();
  const int width = columns.last - columns.first + 1;
  std::vector<std::uint32_t> band(static_cast<std::size_t>(bandRows) * width);
  for (int first = rows.first; first <= rows.last; first += bandRows) {
    const PictureScaler::Span these{first, std::min(rows.last, first + bandRows - 1)};
    scaler.Draw(screen.pixels.data(), screen.colours, these, columns,
                reinterpret_cast<std::uint8_t*>(band.data()), width * 4);
    for (int y = these.first; y <= these.last; ++y) {
      std::copy_n(&band[static_cast<std::size_t>(y - first) * width], width,
                  static_cast<std::uint32_t*>(output.surface->pixels) +
                      static_cast<std::size_t>(rect.y + y) * output.surface->pitch / 4 + rect.x +
                      columns.first);
    }
  }
}

// Where two outputs differ, "" when they do not.
std::string Difference(const Surface& got, const Surface& want) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < want.surface->h; ++y) {
    for (int x = 0; x < want.surface->w; ++x) {
      if (got.At(x, y) == want.At(x, y)) continue;
      if (differing++ == 0) {
        first = " (the first at x " + std::to_string(x) + ", y " + std::to_string(y) + ")";
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
}

struct SizeCase {
  const char* name;
  Scaling scaling;
  int width;
  int height;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class PictureScalerTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureScalerTest, DrawsWhatTheSoftwareRendererDrewFromItsTexture) {
  const SizeCase& c = GetParam();
  const Screen screen = RandomScreen(7);
  Surface want(c.width, c.height);
  DrawWithRenderer(screen, c.scaling, want);
  const PictureScaler scaler(c.scaling, c.width, c.height);
  Surface got(c.width, c.height);
  DrawWithScaler(screen, scaler, scaler.AllRows(), scaler.AllColumns(), got);
  EXPECT_EQ(Difference(got, want), "");
}

TEST_P(PictureScalerTest, RedrawsOnlyThePartThatShowsAChangedBlockOfTheScreen) {
  const SizeCase& c = GetParam();
  Screen screen = RandomScreen(11);
  const PictureScaler scaler(c.scaling, c.width, c.height);
  Surface got(c.width, c.height);
  DrawWithScaler(screen, scaler, scaler.AllRows(), scaler.AllColumns(), got);
  struct Block {
    int top, bottom, left, right;
  };
  // The hero's two cells of row 6, whole rows at the top and the bottom,
  // and a pixel in each corner.
  for (const Block& block :
       {Block{96, 111, 128, 159}, Block{0, 0, 0, 319}, Block{199, 199, 0, 319}, Block{0, 0, 0, 0},
        Block{199, 199, 319, 319}, Block{0, 0, 319, 319}, Block{199, 199, 0, 0}}) {
    for (int y = block.top; y <= block.bottom; ++y) {
      for (int x = block.left; x <= block.right; ++x) ++screen.pixels[y * kScreenColumns + x];
    }
    DrawWithScaler(screen, scaler, scaler.RowsShowing(block.top, block.bottom),
                   scaler.ColumnsShowing(block.left, block.right), got);
  }
  Surface want(c.width, c.height);
  DrawWithScaler(screen, scaler, scaler.AllRows(), scaler.AllColumns(), want);
  EXPECT_EQ(Difference(got, want), "");
}

TEST_P(PictureScalerTest, DrawsTheSamePictureABandOfRowsAtATime) {
  const SizeCase& c = GetParam();
  const Screen screen = RandomScreen(13);
  const PictureScaler scaler(c.scaling, c.width, c.height);
  Surface want(c.width, c.height);
  DrawWithScaler(screen, scaler, scaler.AllRows(), scaler.AllColumns(), want);
  // Bands of one row, of a few (whose first row repeats the last of the
  // band before more often than not), and of the whole picture; then the
  // hero's cells, changed, in bands of their own.
  for (const int bandRows : {1, 7, c.height}) {
    Surface got(c.width, c.height);
    DrawInBands(screen, scaler, scaler.AllRows(), scaler.AllColumns(), bandRows, got);
    EXPECT_EQ(Difference(got, want), "") << "bands of " << bandRows << " rows";
  }
  Screen changed = screen;
  for (int y = 96; y <= 111; ++y) {
    for (int x = 128; x <= 159; ++x) ++changed.pixels[y * kScreenColumns + x];
  }
  Surface got(c.width, c.height);
  DrawWithScaler(screen, scaler, scaler.AllRows(), scaler.AllColumns(), got);
  DrawInBands(changed, scaler, scaler.RowsShowing(96, 111), scaler.ColumnsShowing(128, 159), 5,
              got);
  DrawWithScaler(changed, scaler, scaler.AllRows(), scaler.AllColumns(), want);
  EXPECT_EQ(Difference(got, want), "");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PictureScalerTest,
                         testing::Values(SizeCase{"SharpScaleOne", Scaling::Sharp, 320, 240},
                                         SizeCase{"SharpScaleTwo", Scaling::Sharp, 640, 480},
                                         SizeCase{"SharpScaleThree", Scaling::Sharp, 960, 720},
                                         SizeCase{"SharpBetweenScales", Scaling::Sharp, 1000, 750},
                                         SizeCase{"SharpOddSize", Scaling::Sharp, 777, 555},
                                         SizeCase{"SharpTall", Scaling::Sharp, 700, 1200},
                                         SizeCase{"SharpLaptop", Scaling::Sharp, 1366, 768},
                                         SizeCase{"SharpFullHd", Scaling::Sharp, 1920, 1080},
                                         SizeCase{"Sharp1440p", Scaling::Sharp, 2560, 1440},
                                         SizeCase{"Sharp4K", Scaling::Sharp, 3840, 2160},
                                         SizeCase{"SharpTiny", Scaling::Sharp, 200, 150},
                                         SizeCase{"NearestScaleTwo", Scaling::Nearest, 640, 480},
                                         SizeCase{"NearestBetweenScales", Scaling::Nearest, 1000,
                                                  750},
                                         SizeCase{"NearestFullHd", Scaling::Nearest, 1920, 1080},
                                         SizeCase{"Nearest4K", Scaling::Nearest, 3840, 2160},
                                         SizeCase{"NearestShrunk", Scaling::Nearest, 300, 200}),
                         test::CaseName());

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
