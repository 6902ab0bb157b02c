// The axe from the item list: taken in ug3, chosen under "Items", it cuts the
// obstacles of frst2 and mud2 once each, and the hero walks through.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/story/story_places.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/story_world.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;
constexpr std::uint8_t kThicket = 20;

struct Obstacle {
  const char* name;
  const StoryPlace* place;  // the obstacle: its map, cell, flag, overlay tile and triple
  const char* flag;         // the flag's name in the dump
  std::string directive;    // from ug3: stands the hero in front of it, facing it
  const char* walk;         // the step onto the obstacle's cell
};

void PrintTo(const Obstacle& o, std::ostream* out) { *out << o.name; }

// Tile 1 grass, tile 2 the blocking thicket, tiles 3... filler up to 68 so
// that the overlay tiles of mud2 and ug3 exist (tile n drawn in colour n).
void AddTiles(FixtureWorld& world) {
  world.Tile("grass.grh", '.', kGrass).Tile("thicket.grh", '#', kThicket, kBlocks);
  for (int n = 3; n <= 68; ++n) {
    world.Tile("t" + std::to_string(n) + ".grh", static_cast<char>('0' + n),
               static_cast<std::uint8_t>(n));
  }
}

// frst1 -> (step up) ug3 facing the axe at (4,2) -> (step right onto (4,4))
// the obstacle's map, in front of the obstacle.
void BuildWorld(FixtureWorld& world, const Obstacle& obstacle) {
  AddTiles(world);
  auto rows = FixtureWorld::FilledRows('.');
  world.Map("frst1", rows).Map(kAxePlace.map, rows);
  const StoryPlace& place = *obstacle.place;
  rows[static_cast<std::size_t>(place.row)][static_cast<std::size_t>(place.column)] = '#';
  world.Map(place.map, rows).Sprites();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("GotAxe", "An axe!\n") + SpeechSection("CHOP", "Chop!\n") +
                               SpeechSection("CantPassYet", "No way\n"));
  const std::string ug3 = kAxePlace.map;
  world.Portals("//frst1\n5\n9\n" + ug3 + "\n" + MoveToFacing(kAxePlace, 4) + "\n\\\\\n//" + ug3 +
                "\n4\n4\n" + place.map + "\n" + obstacle.directive + "\n\\\\\n//" + place.map +
                "\n\\\\\n");
  world.Write();
}

class AxeCut : public ::testing::TestWithParam<Obstacle> {};

TEST_P(AxeCut, OpensTheObstacleOnceAndTheHeroWalksOntoIt) {
  const Obstacle& obstacle = GetParam();
  const StoryPlace& place = *obstacle.place;
  FixtureWorld world;
  BuildWorld(world, obstacle);
  // Take the axe, go to the obstacle, choose Items and the axe, dismiss
  // "CHOP"; then the axe once more (nothing happens), and the step.
  RunResult run =
      RunHeadless(world, std::string("up enter x right m enter shot=list.png enter shot=chop.png x "
                                     "shot=cut.png m enter enter ") +
                             obstacle.walk);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const nlohmann::json& state = run.State();

  // The item list at (20, 20): one line, "Axe", with the cursor.
  const png::IndexedImage list = run.Shot("list.png");
  EXPECT_EQ(PixelAt(list, 27, 23), GlyphColour('>'));
  EXPECT_EQ(PixelAt(list, 43, 23), GlyphColour('A'));
  EXPECT_EQ(PixelAt(list, 51, 23), GlyphColour('x'));
  EXPECT_TRUE(ShowsTextLine(run.Shot("chop.png"), 18, " Chop!"));

  // Cut: the overlay tile stands on the obstacle's cell.
  EXPECT_TRUE(CellIs(run.Shot("cut.png"), place.row, place.column,
                     static_cast<std::uint8_t>(place.tile == 1 ? kGrass : place.tile)));

  EXPECT_EQ(state[obstacle.flag], "1");
  // The dump's table starts at slot 1.
  const nlohmann::json& overrides = state["passOverrides"];
  EXPECT_EQ(overrides[place.overrideSlot - 1], place.map);
  EXPECT_EQ(overrides[place.overrideSlot], std::to_string(place.row));
  EXPECT_EQ(overrides[place.overrideSlot + 1], std::to_string(place.column));
  EXPECT_EQ(state["heroRow"], place.row);
  EXPECT_EQ(state["heroCol"], place.column);
  EXPECT_EQ(state["inventory"][0], "Axe");  // the axe is kept
}

INSTANTIATE_TEST_SUITE_P(Obstacles, AxeCut,
                         ::testing::Values(Obstacle{"Frst2", &kFrst2Obstacle, "flagFrst2",
                                                    MoveToFacing(kFrst2Obstacle, 3), "down"},
                                           Obstacle{"Mud2", &kMud2Obstacle, "flagMud2",
                                                    MoveToFacing(kMud2Obstacle, 2), "right"}),
                         CaseName());

TEST(Items, TheAxeElsewhereDoesNothingAndTheObstacleStillBlocks) {
  FixtureWorld world;
  // Two rows above the obstacle: the axe has nothing to cut; then two steps
  // down, the second of them against the thicket.
  StoryPlace above = kFrst2Obstacle;
  above.row -= 1;
  BuildWorld(world,
             Obstacle{"Frst2", &kFrst2Obstacle, "flagFrst2", MoveToFacing(above, 3), "down"});
  RunResult run = RunHeadless(world, "up enter x right m enter enter down down");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.State()["flagFrst2"], "");
  EXPECT_EQ(run.State()["heroRow"], kFrst2Obstacle.row - 1);
  EXPECT_EQ(run.State()["passOverrides"][kFrst2Obstacle.overrideSlot - 1], "");
}

}  // namespace
}  // namespace velmor::test
