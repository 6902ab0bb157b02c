// A full disk under each of the three files the game writes: tile.lst at
// start-up, tmpshot2.grh when a menu opens and passtuff.tmp before a battle.
// The write fails part way (the run's file size limit stands for the full
// disk), the game stops with the host's "Disk full" report, and the file of
// that name from before is still there, whole; nothing else in the game
// directory changed and no scratch file was left behind.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;

// Tiles whose names make a listing of about 620 bytes, more than one block.
void LongTileNames(FixtureWorld& world) {
  for (char symbol : {'a', 'b', 'c'}) {
    world.Tile(std::string(200, symbol) + ".grh", symbol,
               static_cast<std::uint8_t>(kGrass + symbol - 'a' + 1));
  }
}

// A monster whose name alone makes the hand-off longer than one block.
void LongMonsterName(FixtureWorld& world) { world.AlwaysMeets(std::string(600, 'G'), "GB", 20, 1); }

struct FullDiskCase {
  const char* name;
  const char* file;  // the file that cannot be written
  void (*build)(FixtureWorld&);
  long blocks;  // what fits: the game's earlier writes, but not `file`
  const char* keys;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, StopsWithDiskFullAndKeepsTheEarlierFile) {
  const FullDiskCase& c = GetParam();
  FixtureWorld world;
  world.GrassField(kGrass);
  c.build(world);
  AddMenuAndDialogueArt(world);
  const std::string earlier = "left by an earlier run\r\n";
  world.RawFile(c.file, earlier).Write();
  StandInBattle battle(world, {" 12"});
  // Start-up writes tile.lst anew; everything else must stay as it is.
  FolderSnapshot before = SnapshotOf(world.GameDir());

  Confinement full;
  full.fileSizeBlocks = c.blocks;
  full.leaveDump = false;  // neither would fit
  const RunResult run = RunHeadlessConfined(world, c.keys, full);
  ASSERT_NE(run.exitStatus, kConfinementFailed) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Disk full") << run.Describe();

  FolderSnapshot after = SnapshotOf(world.GameDir());
  EXPECT_EQ(after[c.file], earlier);
  if (std::string(c.file) != "tile.lst") {
    EXPECT_FALSE(after["tile.lst"].empty()) << "the listing of this run fitted";
    before.erase("tile.lst");
    after.erase("tile.lst");
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(battle.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FullDisk,
    ::testing::Values(
        FullDiskCase{"TileListingAtStartUp", "tile.lst", LongTileNames, 1, "esc"},
        // The menu's copy of the screen is 64,007 bytes; 100 blocks hold 51,200.
        FullDiskCase{"ScreenCopyUnderTheMenu", "tmpshot2.grh", [](FixtureWorld&) {}, 100, "m esc"},
        FullDiskCase{"BattleHandOff", "passtuff.tmp", LongMonsterName, 1, "wait=3.1 right esc"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
