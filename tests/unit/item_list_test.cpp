// The item list on a small world, in process: its rules for many items and
// for empty labels, which play cannot reach (the story gives one item).

#include <gtest/gtest.h>

#include <string>

#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "game/story/inventory.h"
#include "game/story/story_places.h"
#include "hosts/machine/machine.h"
#include "tests/support/fixture_world.h"
#include "tests/support/test_frontend.h"
#include "tests/support/ui_fixture.h"

namespace velmor {
namespace {

// frst2 alone, started on as frst1 is (the game starts on "frst1", so the
// world's frst1 is a copy of frst2's layout); the hero is then put in front
// of the obstacle of frst2 by hand.
class ItemListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.Tile("grass.grh", '.', 10).Tile("thicket.grh", '#', 20, test::kBlocks);
    auto rows = test::FixtureWorld::FilledRows('.');
    const StoryPlace& obstacle = kFrst2Obstacle;
    rows[static_cast<std::size_t>(obstacle.row)][static_cast<std::size_t>(obstacle.column)] = '#';
    world_.Map("frst1", rows).Map(obstacle.map, rows).Sprites();
    test::AddMenuAndDialogueArt(world_);
    world_.File("speech.dat", test::SpeechSection("CHOP", "Chop!\n"));
    world_.Write();
    ResetGameState();
    machine::StartMachine({world_.Drive()}, frontend_);
    StartUp();
    state.currentMap = obstacle.map;
    state.heroRow = static_cast<Number>(obstacle.row - 1);
    state.heroCol = static_cast<Number>(obstacle.column);
    state.facing = 3;
    state.cellIndex = CellOf(obstacle) - kMapColumns;
    state.menuChoice = 1;  // as the main menu's "Items" leaves it
  }
  void TearDown() override { machine::CloseAllFiles(); }

  test::FixtureWorld world_;
  test::TestFrontend frontend_;
};

TEST_F(ItemListTest, ElevenItemsShowNoCursorAndTheFirstIsUsed) {
  AddItem("Axe", "Axe");
  // Labels of letters only: the glyph set has no digits.
  for (char c = 'B'; c <= 'K'; ++c) AddItem("key", std::string("Item") + c);
  frontend_.PushKeys({"x"});  // for the "CHOP" page, the only wait
  ShowItemList();
  EXPECT_EQ(frontend_.waits, 1);
  EXPECT_EQ(state.flagFrst2, "1");
  EXPECT_EQ(state.menuItems[11], "ItemK");
  EXPECT_EQ(state.menuItems[12], "");  // the empty label that ended the list is copied too
}

TEST_F(ItemListTest, AnEmptyLabelEndsTheListEvenBeforeLaterItems) {
  AddItem("Axe", "Axe");
  AddItem("rope", "");
  AddItem("lamp", "Lamp");
  frontend_.PushKeys(
      {std::string(keys::kEnter), "x"});  // Enter on the one line, then the "CHOP" page
  ShowItemList();
  EXPECT_EQ(frontend_.waits, 2);
  EXPECT_EQ(state.menuItems[1], "Axe");
  EXPECT_EQ(state.menuItems[2], "");
  EXPECT_EQ(state.flagFrst2, "1");
}

TEST_F(ItemListTest, AddItemWithAnEmptyKeyLeavesThePairFreeForTheNext) {
  AddItem("", "Ghost");
  AddItem("Axe", "Axe");
  EXPECT_EQ(state.inventory[1], "Axe");
  EXPECT_EQ(state.inventory[2], "Axe");
  EXPECT_EQ(state.inventory[3], "");
}

TEST_F(ItemListTest, AFullInventoryDropsTheItem) {
  for (int i = 1; i <= 250; ++i) AddItem("k", "L" + std::to_string(i));
  AddItem("Axe", "Axe");
  EXPECT_EQ(state.inventory[500], "L250");
}

}  // namespace
}  // namespace velmor
