// Portals: stepping onto a portal's cell loads its target map and places the
// hero there by the portal's directive, before the blocking test.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

using nlohmann::json;

// These palette indices must differ from one another, since the tests tell one map from another by
// the colours on the screen.
constexpr std::uint8_t kGrass = 10;
constexpr std::uint8_t kFloor = 30;
constexpr std::uint8_t kWater = 40;

// frst1 all grass, cave all floor (with walls where asked), lake all water.
// Tile numbers: grass 1, floor 2, wall 3, water 4.
void AddMaps(FixtureWorld& world, const std::vector<std::pair<int, int>>& caveWalls = {}) {
  // Tiles are numbered in the order they are added, so moving a line here changes the numbers that
  // the mapCells check relies on. The world is not written yet, which lets a test add its portals
  // before calling Write.
  world.Tile("grass.grh", '.', kGrass)
      .Tile("floor.grh", ',', kFloor)
      .Tile("wall.grh", '#', 20, kBlocks)
      .Tile("water.grh", 'w', kWater);
  auto cave = FixtureWorld::FilledRows(',');
  for (auto [row, col] : caveWalls) cave[row][col] = '#';
  world.Map("frst1", FixtureWorld::FilledRows('.'))
      .Map("cave", cave)
      .Map("lake", FixtureWorld::FilledRows('w'))
      .Sprites();
}

// One portal as its four lines.
std::string Portal(int row, int col, const std::string& target, const std::string& directive) {
  // The directive line is written even when it is empty, so a portal always takes four lines and
  // the next one starts at a multiple of four.
  return std::to_string(row) + "\n" + std::to_string(col) + "\n" + target + "\n" + directive + "\n";
}

// A section runs from its "//" header to a line of two backslashes. With no portals it is just
// those two lines, which gives a map an empty list.
std::string Section(const std::string& map, const std::string& portals) {
  return "//" + map + "\n" + portals + "\\\\\n";
}

// Checks the dumped state first and then the picture, so a hero who is recorded correctly but
// drawn wrongly still fails. Row and col index the map's rows directly and must lie inside the
// grid of 12 rows by 20 columns.
void ExpectHeroOn(const RunResult& run, const FixtureWorld& world, const std::string& map, int row,
                  int col, int facing) {
  const json& state = run.State();
  EXPECT_EQ(state["currentMap"], map);
  EXPECT_EQ(state["heroRow"], row);
  EXPECT_EQ(state["heroCol"], col);
  EXPECT_EQ(state["facing"], facing);
  EXPECT_TRUE(ShowsMapAroundHero(run.Screen(), world, map, row, col));
  // The colour expected around the hero's sprite is that of the tile he stands on, which may be a
  // wall.
  char symbol = world.MapRows(map)[row][col];
  EXPECT_TRUE(HeroShownAt(run.Screen(), row, col, facing, world.TileColour(symbol)));
}

TEST(Portals, DoorWithMovetoLoadsTheTargetAndPlacesTheHeroExactly) {
  FixtureWorld world;
  AddMaps(world);
  // MOVETO takes two digits of row, two of column and one of facing: 03151 is row 3, column 15,
  // facing 1 (up).
  world.Portals(Section("frst1", Portal(6, 10, "cave", "MOVETO03151")) +
                Section("cave", Portal(1, 1, "frst1", "")));
  world.Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, "cave", 3, 15, 1);
  const json& state = run.State();
  // Floor is the second tile added, so all 240 cells of cave read "2".
  EXPECT_EQ(state["mapCells"], json(std::vector<std::string>(240, "2")));
  // Slot 3 stays empty because cave's portal has no directive. The MOVETO text of frst1 stood
  // there before, so this also shows that nothing of the old list is left behind.
  std::vector<std::string> slots(960);
  slots[0] = "1";
  slots[1] = "1";
  slots[2] = "frst1";
  EXPECT_EQ(state["portalSlots"], json(slots)) << "the target map's portals";
}

// The keys start from (6, 9); map, row, col and facing are what is expected after the last one.
struct Exit {
  const char* name;
  std::string keys;
  const char* map;
  int row;
  int col;
  int facing;
};

// GoogleTest finds this overload by name and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const Exit& edgeExit, std::ostream* out) { *out << edgeExit.name; }

class NostayEdgeExit : public ::testing::TestWithParam<Exit> {};

// A portal one step beyond each edge, level with the start cell (6, 9).
TEST_P(NostayEdgeExit, EntersTheTargetOnTheOppositeEdge) {
  const Exit& edgeExit = GetParam();
  FixtureWorld world;
  AddMaps(world);
  // The grid's rows are 0 to 11 and its columns 0 to 19, so these portals match only if the hero's
  // position is compared before it is clamped back inside. The different spellings of NOSTAY show
  // that its case does not matter.
  world.Portals(Section("frst1", Portal(-1, 9, "cave", "NOSTAY") + Portal(12, 9, "cave", "NOSTAY") +
                                     Portal(6, -1, "cave", "nostay") +
                                     Portal(6, 20, "cave", "NoStay")) +
                Section("cave", Portal(12, 9, "frst1", "NOSTAY")));
  world.Write();

  RunResult run = RunHeadless(world, edgeExit.keys);
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, edgeExit.map, edgeExit.row, edgeExit.col, edgeExit.facing);
}

// Six "up" keys bring the hero from row 6 to row 0 and the seventh to row -1, where the portal
// puts him on row 11 of cave. In the last case one more "down" reaches row 12, and cave's own
// portal returns him to row 0 of frst1.
INSTANTIATE_TEST_SUITE_P(
    Portals, NostayEdgeExit,
    ::testing::Values(Exit{"Top", RepeatKey("up", 7), "cave", 11, 9, 1},
                      Exit{"Bottom", RepeatKey("down", 6), "cave", 0, 9, 3},
                      Exit{"LeftLowerCase", RepeatKey("left", 10), "cave", 6, 19, 4},
                      Exit{"RightMixedCase", RepeatKey("right", 11), "cave", 6, 0, 2},
                      Exit{"TopAndBackDown", RepeatKey("up", 7) + "down", "frst1", 0, 9, 3}),
    CaseName());

// Here row is the expected landing row. No column is given, because the directive leaves the hero
// in the portal's column.
struct Stay {
  const char* name;
  const char* key;
  int portalRow;
  int portalCol;
  const char* directive;
  int row;
  int facing;
};

void PrintTo(const Stay& stay, std::ostream* out) { *out << stay.name; }

class StayDirective : public ::testing::TestWithParam<Stay> {};

TEST_P(StayDirective, MovesTheHeroRowsAlongOrBackOnlyWhenFacingUpOrDown) {
  const Stay& stay = GetParam();
  FixtureWorld world;
  AddMaps(world);
  world.Portals(Section("frst1", Portal(stay.portalRow, stay.portalCol, "cave", stay.directive)) +
                Section("cave", ""));
  world.Write();

  RunResult run = RunHeadless(world, stay.key);
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, "cave", stay.row, stay.portalCol, stay.facing);
}

// Plus counts in the direction faced and minus against it: from row 7 facing down, +2 gives 9 and
// -2 gives 5, while from row 5 facing up, +3 gives 2 and -1 gives 6. Facing right, the row stays
// 6.
INSTANTIATE_TEST_SUITE_P(
    Portals, StayDirective,
    ::testing::Values(Stay{"PlusFacingDown", "down", 7, 9, "STAYX+2", 9, 3},
                      Stay{"MinusFacingDown", "down", 7, 9, "STAYX-2", 5, 3},
                      Stay{"PlusFacingUp", "up", 5, 9, "STAYX+3", 2, 1},
                      Stay{"MinusFacingUpLowerCase", "up", 5, 9, "stayx-1", 6, 1},
                      Stay{"PlusFacingRight", "right", 6, 10, "STAYX+2", 6, 2}),
    CaseName());

// The final row and col are those after the blocking test and the clamp, so they can equal the
// wall's own cell.
struct Landing {
  const char* name;
  std::string keys;
  int portalRow;
  int portalCol;
  const char* directive;
  int wallRow;  // the blocking cell of cave where the hero lands
  int wallCol;
  int row;
  int col;
  int facing;
};

void PrintTo(const Landing& landing, std::ostream* out) { *out << landing.name; }

class LandingCell : public ::testing::TestWithParam<Landing> {};

TEST_P(LandingCell, IsTestedForBlockingOnlyInsideTheGrid) {
  const Landing& landing = GetParam();
  FixtureWorld world;
  AddMaps(world, {{landing.wallRow, landing.wallCol}});
  world.Portals(
      Section("frst1", Portal(landing.portalRow, landing.portalCol, "cave", landing.directive)) +
      Section("cave", ""));
  world.Write();

  RunResult run = RunHeadless(world, landing.keys);
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, "cave", landing.row, landing.col, landing.facing);
}

// In the second case the hero steps back from column 0 to -1 and is clamped to 0. In the third,
// ten "left" keys take him from column 9 to -1.
INSTANTIATE_TEST_SUITE_P(
    Portals, LandingCell,
    ::testing::Values(
        // Lands on the wall at (6, 10) and is sent one cell back on cave.
        Landing{"DoorWithoutDirectiveOntoWall", "right", 6, 10, "", 6, 10, 6, 9, 2},
        // Lands on column 0; the step back leaves the grid and the clamp
        // returns him to the wall.
        Landing{"NostayOntoWall", "right", 6, 10, "NOSTAY", 6, 0, 6, 0, 2},
        // Stays beyond the left edge, so no blocking test; the clamp puts
        // him on the same edge of cave, wall or not.
        Landing{"EdgeWithoutDirective", RepeatKey("left", 10), 6, -1, "", 6, 0, 6, 0, 4}),
    CaseName());

TEST(Portals, ChainedPortalActsInTheSameKeyFromTheNextPosition) {
  FixtureWorld world;
  AddMaps(world);
  // cave's first portal shares the landing cell but stands before the
  // position the scan has reached, so only its second one acts.
  world.Portals(Section("frst1", Portal(6, 10, "cave", "")) +
                Section("cave", Portal(6, 10, "lake", "MOVETO01013") + Portal(6, 10, "lake", "")) +
                Section("lake", ""));
  world.Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  // Had cave's first portal acted, MOVETO01013 would have left him at (1, 1) facing 3. An
  // unchanged position and facing show that the second one did.
  ExpectHeroOn(run, world, "lake", 6, 10, 2);
}

TEST(Portals, EmptyRowLineEndsTheList) {
  FixtureWorld world;
  AddMaps(world);
  // The extra newline is read as the row line of a second portal, which ends the scan before the
  // portal at (6, 10) that the hero steps on.
  world.Portals(Section("frst1", Portal(0, 0, "cave", "") + "\n" + Portal(6, 10, "cave", "")) +
                Section("cave", ""));
  world.Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, "frst1", 6, 10, 2);
  const json& slots = run.State()["portalSlots"];
  // The first portal fills slots 0 to 3 and the empty line slot 4, so the next portal's row is in
  // slot 5 and its target in slot 7.
  EXPECT_EQ(slots[4], "");
  EXPECT_EQ(slots[5], "6") << "the lines after the empty one are still stored";
  EXPECT_EQ(slots[7], "cave");
}

TEST(Portals, HeaderThatOnlyBeginsWithTheMapsNameIsNotItsSection) {
  FixtureWorld world;
  AddMaps(world);
  // The frst10 section comes first and has a portal on the hero's path, so a match on the
  // beginning of the name would take him to cave.
  world.Portals(Section("frst10", Portal(6, 10, "cave", "")) + Section("FRST1", "") +
                Section("cave", ""));
  world.Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  ExpectHeroOn(run, world, "frst1", 6, 10, 2);
  EXPECT_EQ(run.State()["portalSlots"], json(std::vector<std::string>(960)));
}

// A row or a column beyond single precision is no number the game can store:
// the first arrow key that looks at the portal stops the game with
// "Overflow", whether the number is just past the largest single, past it by
// a power of ten, or beyond even a double.
class PortalBeyondSinglePrecision : public ::testing::TestWithParam<const char*> {};

TEST_P(PortalBeyondSinglePrecision, StopsTheGameWithOverflowInTheRowAndInTheColumn) {
  const std::string number = GetParam();
  for (const std::string& portal : {number + "\n10\ncave\n\n", "6\n" + number + "\ncave\n\n"}) {
    FixtureWorld world;
    AddMaps(world);
    world.Portals(Section("frst1", portal) + Section("cave", ""));
    world.Write();

    RunResult run = RunHeadless(world, "right esc");
    EXPECT_EQ(run.exitStatus, 1) << portal << run.Describe();
    EXPECT_EQ(run.LastErrorLine(), "Overflow") << portal << run.Describe();
    ASSERT_TRUE(run.dump) << run.Describe();
    EXPECT_EQ(run.dump->at("error"), "Overflow");
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, PortalBeyondSinglePrecision,
                         ::testing::Values("3.5E38", "1E39", "1E400"));

}  // namespace
}  // namespace velmor::test
