// Start-up: the state the game is in when it first waits for a key, and the
// screen it shows then.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

using nlohmann::json;

// ClockSeconds: the time in whole timer ticks of 65536 / 1193180 s, as a
// single-precision number.
float ClockReading(double seconds) {
  double ticks = std::floor(seconds * 1193180.0 / 65536.0);
  return static_cast<float>(ticks * 65536.0 / 1193180.0);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartUp, DumpHoldsTheStartValues) {
  FixtureWorld world;
  // Added oldest first; the names sort differently, so a listing by name
  // would number them otherwise.
  world.Tile("moss.grh", '.', 10).Tile("sand.grh", ':', 11, kBlocks).Tile("rock.grh", '#', 12, 2);
  auto rows = FixtureWorld::FilledRows('.');
  rows[0][0] = ':';
  rows[11][19] = '#';
  world.Map("frst1", rows).Sprites().Write();

  RunResult run = RunHeadless(world, "", {"--clock", "45000.3"});
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  const json& dump = *run.dump;
  EXPECT_EQ(dump["end"], "keys");
  EXPECT_TRUE(dump["error"].is_null());
  EXPECT_EQ(dump["clock"], 45000.3);

  const json& state = run.State();
  EXPECT_EQ(state["heroRow"], 6);
  EXPECT_EQ(state["heroCol"], 9);
  EXPECT_EQ(state["facing"], 3);
  EXPECT_EQ(state["cellIndex"], 6 * 20 + 9);
  EXPECT_EQ(state["currentMap"], "frst1");
  EXPECT_EQ(state["overrideFound"], 0);

  std::vector<int> stats(20, 0);
  stats[0] = 30;
  stats[1] = 200;
  EXPECT_EQ(state["heroStats"], json(stats));
  EXPECT_EQ(state["heroBaseStats"], json(stats));
  // The clock reading at start-up, not the --clock value itself.
  ASSERT_TRUE(state["lastEncounterCheck"].is_number());
  EXPECT_EQ(state["lastEncounterCheck"].get<float>(), ClockReading(45000.3));

  // Tiles by date, slot 0 never filled; the sprites in tiles/chars are no tiles.
  EXPECT_EQ(state["tileCount"], 3);
  std::vector<std::string> names(481);
  names[1] = "moss.grh";
  names[2] = "sand.grh";
  names[3] = "rock.grh";
  EXPECT_EQ(state["tileNames"], json(names));
  std::vector<double> marks(481, 0);
  marks[2] = 1;
  marks[3] = 2;
  EXPECT_EQ(state["tileBlocks"], json(marks));
  EXPECT_EQ(ReadBytes(world.GameDir() / "tile.lst"), "moss.grh\r\nsand.grh\r\nrock.grh\r\n");

  std::vector<std::string> cells(240, "1");
  cells[0] = "2";
  cells[239] = "3";
  EXPECT_EQ(state["mapCells"], json(cells));
  EXPECT_EQ(state["portalSlots"], json(std::vector<std::string>(960)));
  EXPECT_EQ(state["passOverrides"], json(std::vector<std::string>(1000)));
  EXPECT_EQ(state["encounterRate"], -1);

  ASSERT_EQ(dump["palette"].size(), 256u);
  for (int index = 0; index < 256; ++index) {
    EXPECT_EQ(dump["palette"][index], json(FixtureWorld::DefaultPaletteEntry(index)))
        << "colour " << index;
  }
}

// A tile file whose name no DOS name can hold (a comma here) is no tile:
// the listing leaves it out, and the field reader does not split its line.
TEST(StartUp, TileFilesNoDosNameCanHoldAreNoTiles) {
  FixtureWorld world;
  world.Tile("moss.grh", '.', 10).Tile("a,b.grh", ',', 11).Tile("rock.grh", '#', 12);
  world.Map("frst1", FixtureWorld::FilledRows('.')).Sprites().Write();

  RunResult run = RunHeadless(world, "");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.State()["tileCount"], 2);
  EXPECT_EQ(run.State()["tileNames"][2], "rock.grh");
  EXPECT_EQ(ReadBytes(world.GameDir() / "tile.lst"), "moss.grh\r\nrock.grh\r\n");
}

TEST(StartUp, FirstKeyWaitShowsTheMapWithoutHeroOrStatusLine) {
  FixtureWorld world;
  world.Tile("moss.grh", '.', 10).Tile("sand.grh", ':', 11).Tile("rock.grh", '#', 12);
  // No two neighbouring cells alike, and no symmetry, so a cell drawn in the
  // wrong place shows.
  std::vector<std::string> rows(12, std::string(20, '.'));
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 20; ++col) rows[row][col] = ".:#"[(row + 2 * col) % 3];
  }
  world.Map("frst1", rows).Sprites().Write();

  RunResult run = RunHeadless(world, "");
  ASSERT_TRUE(run.screen) << run.Describe();
  EXPECT_TRUE(ShowsMap(run.Screen(), world, "frst1"));
  for (int y = 192; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(PixelAt(run.Screen(), x, y), 0)
          << "below the map, pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace velmor::test
