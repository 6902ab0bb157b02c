// Under a file-size limit smaller than the screen (ulimit -f), with SIGXFSZ
// left to end the process as a shell leaves it: the game does not die of
// the signal. What it never writes runs as it would without the limit; a
// write past the limit is the host's "Disk full", the battle's shared
// screen included.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

struct LimitCase {
  const char* name;
  const char* keys;
  const char* error;  // nullptr: the run ends with its keys
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, IsAFailedWriteNotTheEndOfTheProcess) {
  const LimitCase& c = GetParam();
  FixtureWorld world;
  world.GrassField();
  AddMenuAndDialogueArt(world);
  world.AlwaysMeets("Goblin", "GB", 50, 1).Write();
  PlaceRealBattle(world);

  Confinement limit;
  limit.fileSizeBlocks = 100;  // 51,200 bytes: the screen (64,000 and more) does not fit
  limit.fileSizeSignalAsInherited = true;
  limit.leaveDump = false;  // the screen shot would not fit either
  const RunResult run = RunHeadlessConfined(world, c.keys, limit);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.signal, 0) << run.Describe();
  if (c.error == nullptr) {
    EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  } else {
    EXPECT_EQ(run.exitStatus, 1) << run.Describe();
    EXPECT_EQ(run.LastErrorLine(), c.error) << run.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FileSizeLimit,
                         ::testing::Values(LimitCase{"StartUpAndAStep", "right", nullptr},
                                           // The menu's copy of the screen, tmpshot2.grh.
                                           LimitCase{"MenuScreenFile", "m", "Disk full"},
                                           // The screen the battle program is to draw on.
                                           LimitCase{"BattleScreen", "wait=3.1 right enter",
                                                     "Disk full"}),
                         CaseName());

}  // namespace
}  // namespace velmor::test
