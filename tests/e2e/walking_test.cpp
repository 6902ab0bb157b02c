// Walking: the arrow keys move and turn the hero, the map's edges and
// blocking tiles stop him, and pass overrides from walk.dat let him through.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

// Each test builds a small world around the map frst1, runs the program headless on a few arrow
// keys, and compares the state dump with the row, column and facing its case expects. The three
// parameterised suites differ in what lies to the right of the start cell: open grass, a tile with
// a varying mark, or a blocking tile plus a walk.dat. Rows and columns count from 0, so the last
// cell of the 12 by 20 map is (11, 19). Write ends the building of a world and has to come before
// the run.
constexpr std::uint8_t kGrass = 10;
// Differs from kGrass so that the screen check can tell which tile the hero stands on.
constexpr std::uint8_t kWall = 20;

struct Walk {
  const char* name;
  std::string keys;
  int row;
  int col;
  // 1 is up, 2 right, 3 down and 4 left.
  int facing;
};

// GoogleTest finds this overload by argument type and prints the name for a failing case.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class ArrowKeys : public ::testing::TestWithParam<Walk> {};

// From the start cell (6, 9) of an open field.
TEST_P(ArrowKeys, MoveAndTurnTheHeroAndStopAtTheEdge) {
  const Walk& walk = GetParam();
  FixtureWorld world;
  world.GrassField(kGrass).Write();

  RunResult run = RunHeadless(world, walk.keys);
  // An assertion, because the next line dereferences the optional dump.
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "keys") << run.Describe();
  const nlohmann::json& state = run.State();
  EXPECT_EQ(state["heroRow"], walk.row);
  EXPECT_EQ(state["heroCol"], walk.col);
  EXPECT_EQ(state["facing"], walk.facing);
  EXPECT_EQ(state["currentMap"], "frst1");
  EXPECT_TRUE(HeroShownAt(run.Screen(), walk.row, walk.col, walk.facing, kGrass));
  // Every cell he left shows its tile again.
  EXPECT_TRUE(ShowsMapAroundHero(run.Screen(), world, "frst1", walk.row, walk.col));
}

// In the edge cases the last key must change nothing: from row 6, six ups reach row 0 and the
// seventh is stopped; from column 9, ten rights reach column 19 and the eleventh is stopped.
INSTANTIATE_TEST_SUITE_P(Walking, ArrowKeys,
                         ::testing::Values(Walk{"Up", "up", 5, 9, 1},
                                           Walk{"Right", "right", 6, 10, 2},
                                           Walk{"Down", "down", 7, 9, 3},
                                           Walk{"Left", "left", 6, 8, 4},
                                           // One key more than it takes to reach each edge.
                                           Walk{"TopEdge", RepeatKey("up", 7), 0, 9, 1},
                                           Walk{"RightEdge", RepeatKey("right", 11), 6, 19, 2},
                                           Walk{"BottomEdge", RepeatKey("down", 6), 11, 9, 3},
                                           Walk{"LeftEdge", RepeatKey("left", 10), 6, 0, 4}),
                         CaseName());

struct Mark {
  const char* name;
  int mark;
  int col;  // after pressing right from (6, 9) toward the marked tile at (6, 10)
};

void PrintTo(const Mark& mark, std::ostream* out) { *out << mark.name; }

class BoundaryMark : public ::testing::TestWithParam<Mark> {};

TEST_P(BoundaryMark, OnlyOneBlocks) {
  const Mark& mark = GetParam();
  FixtureWorld world;
  world.Tile("grass.grh", '.', kGrass).Tile("wall.grh", '#', kWall, mark.mark);
  auto rows = FixtureWorld::FilledRows('.');
  rows[6][10] = '#';
  world.Map("frst1", rows).Sprites().Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  const nlohmann::json& state = run.State();
  // Slot 0 stays empty and grass takes slot 1, so the wall's mark is in slot 2.
  EXPECT_EQ(state["tileBlocks"][2], mark.mark);
  EXPECT_EQ(state["heroRow"], 6);
  EXPECT_EQ(state["heroCol"], mark.col);
  EXPECT_EQ(state["facing"], 2) << "the hero turns even when he cannot move";
  // With mark 2 he has stepped onto the wall tile, so its colour is expected behind him.
  EXPECT_TRUE(HeroShownAt(run.Screen(), 6, mark.col, 2, mark.col == 10 ? kWall : kGrass));
}

INSTANTIATE_TEST_SUITE_P(Walking, BoundaryMark,
                         ::testing::Values(Mark{"OneBlocks", 1, 9}, Mark{"TwoPasses", 2, 10}),
                         CaseName());

struct Override {
  const char* name;
  const char* walkDat;
  int col;  // after pressing right from (6, 9) toward the wall at (6, 10)
  // The leading entries of passOverrides, three to a triple; an empty list leaves them unchecked.
  std::vector<std::string> firstFields;
};

void PrintTo(const Override& pass, std::ostream* out) { *out << pass.name; }

class PassOverride : public ::testing::TestWithParam<Override> {};

TEST_P(PassOverride, OpensOnlyItsOwnCellOfItsOwnMap) {
  const Override& pass = GetParam();
  FixtureWorld world;
  // The wall blocks by itself, so reaching column 10 shows that an override applied.
  world.Tile("grass.grh", '.', kGrass).Tile("wall.grh", '#', kWall, kBlocks);
  auto rows = FixtureWorld::FilledRows('.');
  rows[6][10] = '#';
  world.Map("frst1", rows).Sprites().File("walk.dat", pass.walkDat).Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  const nlohmann::json& state = run.State();
  for (std::size_t slot = 0; slot < pass.firstFields.size(); ++slot) {
    EXPECT_EQ(state["passOverrides"][slot], pass.firstFields[slot]) << "slot " << slot + 1;
  }
  EXPECT_EQ(state["heroRow"], 6);
  EXPECT_EQ(state["heroCol"], pass.col);
  EXPECT_EQ(state["overrideFound"], 0) << "reset in every pass";
}

// Map names match in any letter case, yet the slots keep the file's spelling. The last case misses
// by one part in each triple: column 11, map frst2, then row 5, so he stays at column 9.
INSTANTIATE_TEST_SUITE_P(
    Walking, PassOverride,
    ::testing::Values(
        Override{"OneFieldPerLineOtherLetterCase", "FRST1\n6\n10\n", 10, {"FRST1", "6", "10"}},
        Override{"CommaTriple", "frst1,6,10\n", 10, {"frst1", "6", "10"}},
        Override{"LaterTriple",
                 "frst2,6,10\nFrSt1,6,10\n",
                 10,
                 {"frst2", "6", "10", "FrSt1", "6", "10"}},
        Override{"OtherCellOrOtherMap", "frst1,6,11\nfrst2,6,10\nfrst1,5,10\n", 9, {}}),
    CaseName());

}  // namespace
}  // namespace velmor::test
