// A world maker's reload in process: the game as it stood goes on in the
// world's files as a new start-up read them. The hero's own state is the
// played game's; the map he stands on, its portals, the tiles' blocking and
// their pictures are the files' as they are now.

#include "game/shell/reread_world.h"

#include <gtest/gtest.h>

#include <string>

#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "game/world/map_loading.h"
#include "hosts/machine/machine.h"
#include "tests/support/fixture_world.h"
#include "tests/support/test_frontend.h"

namespace velmor {
namespace {

constexpr int kTileSidePixels = 16;

class RereadWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.GrassField().Tile("rock.grh", '#', 40, test::kBlocks).Sprites();
    world_.Map("mud1", test::FixtureWorld::FilledRows('.'));
    world_.Portals("//frst1\n\\\\\n//mud1\n\\\\\n");
    world_.Write();
  }
  void TearDown() override { machine::CloseAllFiles(); }

  // Start-up on the world as its files are now.
  void StartAnew() {
    ResetGameState();
    machine::StartMachine({world_.Drive()}, frontend_);
    StartUp();
  }

  // The colour the screen shows at the middle of a map cell.
  static std::uint8_t CellColour(int row, int column) {
    const int x = column * kTileSidePixels + kTileSidePixels / 2;
    const int y = row * kTileSidePixels + 2;
    return machine::Screen().pixels[static_cast<std::size_t>(y * 320 + x)];
  }

  test::FixtureWorld world_;
  test::TestFrontend frontend_;
};

TEST_F(RereadWorldTest, TheHerosGameGoesOnInTheMapPortalsAndTilesAsTheyAreNow) {
  StartAnew();
  // The game as played: on mud1, with an item, a flag and a wound.
  LoadMap("mud1");
  state.heroRow = 3;
  state.heroCol = 4;
  state.facing = 2;
  state.inventory[1] = "Axe";
  state.flagUg3 = "1";
  state.heroStats[1] = 12;
  const GameState played = state;

  // The world maker puts a rock on mud1, a portal on it, and lets grass
  // block.
  std::vector<std::string> rows = test::FixtureWorld::FilledRows('.');
  rows[5][10] = '#';
  world_.Map("mud1", rows);
  world_.Portals("//frst1\n\\\\\n//mud1\n5\n6\nfrst1\nNOSTAY\n\\\\\n");
  world_.File("boundary.lst", "1\n1\n");
  world_.Write();
  StartAnew();
  GoOnInRereadWorld(played);

  EXPECT_EQ(state.currentMap, "mud1");
  EXPECT_EQ(state.heroRow, 3);
  EXPECT_EQ(state.heroCol, 4);
  EXPECT_EQ(state.facing, 2);
  EXPECT_EQ(state.inventory[1], "Axe");
  EXPECT_EQ(state.flagUg3, "1");
  EXPECT_EQ(state.heroStats[1], 12);
  EXPECT_EQ(TileAtCell(5 * kMapColumns + 10), world_.TileNumber('#'));
  EXPECT_EQ(state.portalSlots[1], "5");
  EXPECT_EQ(state.portalSlots[3], "frst1");
  EXPECT_EQ(state.tileBlocks[world_.TileNumber('.')], test::kBlocks);
  // Drawn: the rock in its cell, the hero in his.
  EXPECT_EQ(CellColour(5, 10), world_.TileColour('#'));
  EXPECT_EQ(CellColour(3, 4), test::FixtureWorld::SpriteColour(2));
}

}  // namespace
}  // namespace velmor
