// With too few file descriptors left for the battle program to be started,
// or for the drive's files to be opened at all, the game says so ("Too many
// files") instead of reporting the fight's answer file or the drive as
// missing.

#include <gtest/gtest.h>

#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

TEST(FewDescriptors, ABattleThatCannotBeStartedIsTooManyFiles) {
  FixtureWorld world;
  world.GrassField().AlwaysMeets("Ghost", "GB", 20, 1).Write();
  StandInBattle battle(world, {" 12"});
  Confinement few;
  // Enough for the game and its files (the standard three, the drive, its
  // lock, the shared screen, a file or two), not for a program's start.
  few.openFiles = 9;
  // No dump or screen shot under the limit: the sanitizer build's own
  // checks need a pipe of their own on the way, and would find none.
  few.leaveDump = false;
  const RunResult run = RunHeadlessConfined(world, "wait=3.1 right esc", few);
  ASSERT_NE(run.exitStatus, kConfinementFailed) << run.Describe();

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Too many files") << run.Describe();
  EXPECT_EQ(battle.Count(), 0);
}

// One descriptor beyond the standard three, which the drive's lock takes:
// the drive cannot be held, and its files cannot be opened. The tile
// listing of an earlier run is there, so that the first file the game
// opens is one it writes.
TEST(FewDescriptors, ADriveWhoseFilesCannotBeOpenedIsTooManyFiles) {
  FixtureWorld world;
  world.GrassField().File("tile.lst", "grass.grh\r\n").Write();
  Confinement few;
  few.openFiles = 4;
  few.leaveDump = false;
  const RunResult run = RunHeadlessConfined(world, "esc", few);
  ASSERT_NE(run.exitStatus, kConfinementFailed) << run.Describe();

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Too many files") << run.Describe();
}

}  // namespace
}  // namespace velmor::test
