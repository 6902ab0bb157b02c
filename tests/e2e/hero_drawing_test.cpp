// The end of every pass: the hero sprite over his tile, the status line,
// and Escape, which ends the program only once that pass is drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/shell/letter_case.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;
constexpr std::uint8_t kSand = 11;

TEST(HeroDrawing, StatusLineShowsPositionAndMapOverTheTopRow) {
  FixtureWorld world;
  world.GrassField(kGrass).Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.screen) << run.Describe();
  // Row, blank, column, blank, map name, two blanks: 14 text cells.
  EXPECT_TRUE(ShowsTextLine(run.Screen(), 1, " 6  10 frst1  "));
  for (int y = 0; y < 8; ++y) {
    for (int x = 14 * 8; x < 320; ++x) {
      ASSERT_EQ(PixelAt(run.Screen(), x, y), kGrass)
          << "the rest of text row 1 keeps the map, pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(HeroDrawing, EscapeEndsTheProgramAfterDrawingItsPass) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', kGrass).Tile("sand.grh", ':', kSand);
  auto rows = FixtureWorld::FilledRows('.');
  rows[6][9] = ':';  // under the hero, so his transparent pixels show this tile
  world.Map("frst1", rows).Sprites().Write();

  // The first key is Escape: before it no hero has been drawn at all.
  RunResult run = RunHeadless(world, "esc right");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "program");
  EXPECT_EQ(run.State()["heroCol"], 9) << "the key after Escape is never read";
  EXPECT_TRUE(HeroShownAt(run.Screen(), 6, 9, 3, kSand));
  EXPECT_TRUE(ShowsTextLine(run.Screen(), 1, " 6  9 frst1  "));
}

TEST(HeroDrawing, MissingSpriteIsABlackSquareAndStaysMissing) {
  FixtureWorld world;
  world.GrassField(kGrass).Omit("tiles/chars/ashrt.grh").Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "keys");
  EXPECT_EQ(run.State()["heroCol"], 10);
  EXPECT_TRUE(CellIs(run.Screen(), 6, 10, 0));
  EXPECT_TRUE(CellIs(run.Screen(), 6, 9, kGrass));

  for (const auto& entry : std::filesystem::directory_iterator(world.GameDir() / "tiles/chars")) {
    EXPECT_NE(LowerCase(entry.path().filename().string()), "ashrt.grh")
        << "reading a missing sprite created " << entry.path();
  }
}

}  // namespace
}  // namespace velmor::test
