/*
 * Compares screen shots, pixel by pixel, with what a fixture world says should be there. Each
 * check first makes sure of the 320x200 size, then turns a cell or text position into pixel
 * ranges, reads them through PixelAt and counts the differences. Failure messages give positions
 * and values, but limit the detail so that a wholly wrong screen stays readable. ShowsMap and
 * ShowsMapAroundHero are one comparison, CompareMap, with different parts left out.
 */
#include "tests/support/screen_check.h"

#include <sstream>

namespace velmor::test {

namespace {

// The map's 20 by 12 cells cover 320x192 pixels, so the lowest 8 pixel rows belong to no map cell.
constexpr int kCell = 16;
constexpr int kTextCell = 8;
constexpr std::uint8_t kTextColour = 15;

::testing::AssertionResult CheckSize(const png::IndexedImage& screen) {
  // The pixel count is checked as well as the two sides, because PixelAt computes its index from
  // the width and trusts the vector to be long enough.
  if (screen.width == 320 && screen.height == 200 &&
      screen.pixels.size() == static_cast<std::size_t>(320 * 200)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the screen shot is " << screen.width << "x" << screen.height << ", not 320x200";
}

// Compares the map area with the world's map, skipping the status line and
// one cell when asked.
::testing::AssertionResult CompareMap(const png::IndexedImage& screen, const FixtureWorld& world,
                                      const std::string& name, bool skipStatusLine, int skipRow,
                                      int skipCol) {
  if (auto size = CheckSize(screen); !size) return size;
  // Indexed below without bounds checks, so the map must have been given at least 12 rows of 20
  // symbols.
  const std::vector<std::string>& rows = world.MapRows(name);
  std::ostringstream wrong;
  int wrongCells = 0;
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 20; ++col) {
      if (row == skipRow && col == skipCol) continue;
      int expected =
          world.TileColour(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
      for (int y = row * kCell; y < (row + 1) * kCell; ++y) {
        // This touches map row 0 alone: its pixel rows 0 to 7 are skipped, 8 to 15 still compared.
        if (skipStatusLine && y < kTextCell) continue;
        bool cellWrong = false;
        for (int x = col * kCell; x < (col + 1) * kCell; ++x) {
          int actual = PixelAt(screen, x, y);
          if (actual == expected) continue;
          // Details are kept for the first five wrong cells, while the count covers them all.
          if (wrongCells < 5) {
            wrong << "\n  cell (" << row << ", " << col << "): pixel (" << x << ", " << y << ") is "
                  << actual << ", the tile's colour is " << expected;
          }
          cellWrong = true;
          break;
        }
        // Leaves the cell at its first wrong pixel, so that a cell counts once however many of its
        // pixels differ.
        if (cellWrong) {
          ++wrongCells;
          break;
        }
      }
    }
  }
  if (wrongCells == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrongCells << " cells do not show map " << name << ":" << wrong.str();
}

}  // namespace

int PixelAt(const png::IndexedImage& screen, int x, int y) {
  // -1 lies outside the palette range 0..255, so a position off the screen fails a comparison
  // instead of reading past the pixels.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
  return screen.pixels[static_cast<std::size_t>(y * screen.width + x)];
}

::testing::AssertionResult CellIs(const png::IndexedImage& screen, int row, int col,
                                  std::uint8_t colour) {
  if (auto size = CheckSize(screen); !size) return size;
  int wrong = 0;
  std::ostringstream first;
  // Row 6, column 10 covers y 96 to 111 and x 160 to 175. A cell off the screen reads as -1
  // throughout and fails.
  for (int y = row * kCell; y < (row + 1) * kCell; ++y) {
    for (int x = col * kCell; x < (col + 1) * kCell; ++x) {
      int actual = PixelAt(screen, x, y);
      if (actual == colour) continue;
      // The count goes up for each differing pixel, but the text describes the first one.
      if (wrong++ == 0) first << "pixel (" << x << ", " << y << ") is " << actual;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cell (" << row << ", " << col << ") is not all colour " << int{colour} << ": " << wrong
         << " pixels differ, " << first.str();
}

::testing::AssertionResult HeroShownAt(const png::IndexedImage& screen, int row, int col,
                                       int facing, std::uint8_t tileColour) {
  if (auto size = CheckSize(screen); !size) return size;
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      // Transparent sprite pixels must show the tile beneath, so a sprite drawn with its
      // background as a solid block fails here.
      int expected =
          FixtureWorld::SpritePixelOpaque(x, y) ? FixtureWorld::SpriteColour(facing) : tileColour;
      // x and y count within the sprite: for the hero at row 6, column 9, sprite pixel (0, 0) is
      // screen pixel (144, 96).
      int actual = PixelAt(screen, col * kCell + x, row * kCell + y);
      if (actual == expected) continue;
      if (wrong++ == 0) {
        first << "sprite pixel (" << x << ", " << y << ") is " << actual << ", expected "
              << expected;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the hero facing " << facing << " is not shown at (" << row << ", " << col
         << "): " << wrong << " pixels differ, " << first.str();
}

::testing::AssertionResult ShowsMap(const png::IndexedImage& screen, const FixtureWorld& world,
                                    const std::string& name) {
  // No cell has row -1 and column -1, so nothing is skipped.
  return CompareMap(screen, world, name, false, -1, -1);
}

::testing::AssertionResult ShowsMapAroundHero(const png::IndexedImage& screen,
                                              const FixtureWorld& world, const std::string& name,
                                              int heroRow, int heroCol) {
  return CompareMap(screen, world, name, true, heroRow, heroCol);
}

::testing::AssertionResult ShowsTextLine(const png::IndexedImage& screen, int textRow,
                                         std::string_view text) {
  if (auto size = CheckSize(screen); !size) return size;
  std::ostringstream wrong;
  bool allRight = true;
  // Columns after the end of the text are not looked at, and an empty text passes.
  for (std::size_t column = 0; column < text.size(); ++column) {
    int left = static_cast<int>(column) * kTextCell;
    // Text rows count from 1: row 1 starts at pixel row 0, row 25 at 192.
    int top = (textRow - 1) * kTextCell;
    int lit = 0;
    int foreign = 0;
    for (int y = top; y < top + kTextCell; ++y) {
      for (int x = left; x < left + kTextCell; ++x) {
        int actual = PixelAt(screen, x, y);
        if (actual == kTextColour) {
          ++lit;
        } else if (actual != 0) {
          // Pixels off the screen, read as -1, land here too, so a text of more than 40 characters
          // fails from column 41 on.
          ++foreign;
        }
      }
    }
    bool blank = text[column] == ' ';
    // A blank needs no lit pixel and any other character at least one; a single foreign colour
    // fails either. A wrong letter in the right place therefore passes.
    if (foreign == 0 && (blank ? lit == 0 : lit > 0)) continue;
    allRight = false;
    wrong << "\n  column " << column + 1 << " ('" << text[column] << "'): " << lit
          << " pixels of colour 15, " << foreign << " of other colours than 0 and 15";
  }
  if (allRight) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "text row " << textRow << " does not show \"" << text << "\":" << wrong.str();
}

}  // namespace velmor::test
