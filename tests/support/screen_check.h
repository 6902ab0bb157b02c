#pragma once
// Looking at a screen shot: pixels, 16x16 map cells, the hero sprite of a
// fixture world and lines of host-font text. The checks return
// AssertionResults that say where the screen differs:
//
//   EXPECT_TRUE(CellIs(run.Screen(), 6, 10, world.TileColour('#')));
//   EXPECT_TRUE(HeroShownAt(run.Screen(), 6, 9, 3, world.TileColour('.')));

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "png/indexed_png.h"
#include "tests/support/fixture_world.h"

namespace velmor::test {

// The palette index at pixel (x, y).
int PixelAt(const png::IndexedImage& screen, int x, int y);

// Every pixel of the map cell at (row, col) has `colour`.
::testing::AssertionResult CellIs(const png::IndexedImage& screen, int row, int col,
                                  std::uint8_t colour);

// The fixture world's sprite for `facing` at (row, col): its opaque pixels
// in the facing's colour, its transparent ones showing `tileColour`.
::testing::AssertionResult HeroShownAt(const png::IndexedImage& screen, int row, int col,
                                       int facing, std::uint8_t tileColour);

// Every cell of the map area shows the colour of its tile in the rows that
// were given to world.Map(name).
::testing::AssertionResult ShowsMap(const png::IndexedImage& screen, const FixtureWorld& world,
                                    const std::string& name);

// As ShowsMap, but after a pass of the loop: the hero's cell and the pixel
// rows of text row 1, where the status line stands, are not compared.
::testing::AssertionResult ShowsMapAroundHero(const png::IndexedImage& screen,
                                              const FixtureWorld& world, const std::string& name,
                                              int heroRow, int heroCol);

// `text` printed in the host font from column 1 of text row `textRow`
// (1-based): a blank is a cell of colour 0 alone, any other character a cell
// of colours 0 and 15 with some 15. The glyphs' shapes are the host's
// own and are not compared.
::testing::AssertionResult ShowsTextLine(const png::IndexedImage& screen, int textRow,
                                         std::string_view text);

}  // namespace velmor::test
