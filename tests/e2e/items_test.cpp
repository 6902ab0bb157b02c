// The axe from the item list: taken in ug3, chosen under "Items", it cuts the
// obstacles of frst2 and mud2 once each, and the hero walks through.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;
constexpr std::uint8_t kThicket = 20;

struct Obstacle {
  const char* name;
  const char* map;
  int row, col;           // the obstacle's cell
  const char* directive;  // from ug3: stands the hero in front of it, facing it
  int overlayTile;        // drawn over the obstacle once it is cut
  int firstSlot;          // of the story's triple in passOverrides
  const char* walk;       // the step onto the obstacle's cell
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
  world.Map("frst1", rows).Map("ug3", rows);
  rows[static_cast<std::size_t>(obstacle.row)][static_cast<std::size_t>(obstacle.col)] = '#';
  world.Map(obstacle.map, rows).Sprites();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("GotAxe", "An axe!\n") + SpeechSection("CHOP", "Chop!\n") +
                               SpeechSection("CantPassYet", "No way\n"));
  world.Portals(std::string("//frst1\n5\n9\nug3\nMOVETO04034\n\\\\\n//ug3\n4\n4\n") + obstacle.map +
                "\n" + obstacle.directive + "\n\\\\\n//" + obstacle.map + "\n\\\\\n");
  world.Write();
}

class AxeCut : public ::testing::TestWithParam<Obstacle> {};

TEST_P(AxeCut, OpensTheObstacleOnceAndTheHeroWalksOntoIt) {
  const Obstacle& obstacle = GetParam();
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
  EXPECT_TRUE(
      CellIs(run.Shot("cut.png"), obstacle.row, obstacle.col,
             static_cast<std::uint8_t>(obstacle.overlayTile == 1 ? kGrass : obstacle.overlayTile)));

  EXPECT_EQ(state[std::string("flag") + (obstacle.map[0] == 'f' ? "Frst2" : "Mud2")], "1");
  const nlohmann::json& overrides = state["passOverrides"];
  EXPECT_EQ(overrides[obstacle.firstSlot - 1], obstacle.map);
  EXPECT_EQ(overrides[obstacle.firstSlot], std::to_string(obstacle.row));
  EXPECT_EQ(overrides[obstacle.firstSlot + 1], std::to_string(obstacle.col));
  EXPECT_EQ(state["heroRow"], obstacle.row);
  EXPECT_EQ(state["heroCol"], obstacle.col);
  EXPECT_EQ(state["inventory"][0], "Axe");  // the axe is kept
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, AxeCut,
    ::testing::Values(Obstacle{"Frst2", "frst2", 10, 13, "MOVETO09133", 1, 7, "down"},
                      Obstacle{"Mud2", "mud2", 5, 13, "MOVETO05122", 53, 10, "right"}),
    CaseName());

TEST(Items, TheAxeElsewhereDoesNothingAndTheObstacleStillBlocks) {
  FixtureWorld world;
  BuildWorld(world, Obstacle{"Frst2", "frst2", 10, 13, "MOVETO08133", 1, 7, "down"});
  // Two rows above the obstacle: the axe has nothing to cut; then two steps
  // down, the second of them against the thicket.
  RunResult run = RunHeadless(world, "up enter x right m enter enter down down");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.State()["flagFrst2"], "");
  EXPECT_EQ(run.State()["heroRow"], 9);
  EXPECT_EQ(run.State()["passOverrides"][6], "");
}

}  // namespace
}  // namespace velmor::test
