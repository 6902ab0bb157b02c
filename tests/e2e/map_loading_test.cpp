// Map loading: each cell line names its tile by the number it starts with,
// and every load takes the map's encounter settings from rndbattl.dat.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

TEST(MapLoading, CellLineDrawsTheTileOfItsLeadingNumberAndIsKeptWhole) {
  FixtureWorld world;
  // Twelve tiles, so that a line read only up to its first digit would
  // draw tile 1 instead of tile 12.
  const std::string symbols = "abcdefghijkl";
  for (int i = 0; i < 12; ++i) {
    world.Tile("t" + std::to_string(i + 1) + ".grh", symbols[i], static_cast<std::uint8_t>(50 + i));
  }
  std::vector<std::string> lines(240, "1");
  lines[2 * 20 + 3] = "12 trailing words";
  world.MapLines("frst1", lines).Sprites().Write();

  RunResult run = RunHeadless(world, "");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.State()["mapCells"][2 * 20 + 3], "12 trailing words");
  EXPECT_TRUE(CellIs(run.Screen(), 2, 3, world.TileColour('l')));
  EXPECT_TRUE(CellIs(run.Screen(), 2, 4, world.TileColour('a')));
}

TEST(MapLoading, LaterSectionOfTheSameMapGivesTheEncounterSettings) {
  FixtureWorld world;
  world.GrassField();
  world.File("rndbattl.dat",
             "monsters of the forest\n"
             "//frst1\n2\n10\nSlime\nSL\n5\n3\nBat\nBT\n4\n2\n"
             "//cave\n1\n50\nRat\nRT\n1\n1\n"
             "//FRST1\n1\n25 in a hundred\nWolf\nWF\n9\n7\n");
  world.Write();

  RunResult run = RunHeadless(world, "");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.State()["monsterKinds"], 1);
  EXPECT_EQ(run.State()["encounterRate"], 25);
}

TEST(MapLoading, MapWithoutEncounterSectionHasNoEncountersAndKeepsTheKinds) {
  FixtureWorld world;
  world.GrassField().Tile("floor.grh", ',', 30).Map("cave", FixtureWorld::FilledRows(','));
  world.Portals("//frst1\n6\n10\ncave\n\n\\\\\n//cave\n\\\\\n");
  // A rate of 0 never fires, so no battle follows the step.
  world.File("rndbattl.dat", "//frst1\n2\n0\nSlime\nSL\n5\n3\nBat\nBT\n4\n2\n");
  world.Write();

  RunResult run = RunHeadless(world, "right");
  ASSERT_TRUE(run.dump) << run.Describe();
  const nlohmann::json& state = run.State();
  EXPECT_EQ(state["currentMap"], "cave");
  EXPECT_EQ(state["encounterRate"], -1);
  EXPECT_EQ(state["monsterKinds"], 2) << "kept from frst1";
}

}  // namespace
}  // namespace velmor::test
