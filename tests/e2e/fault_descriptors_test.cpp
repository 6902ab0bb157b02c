// With too few file descriptors left for the battle program to be started,
// or for the drive's files to be opened at all, the game says so ("Too many
// files") instead of reporting the fight's answer file or the drive as
// missing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

struct FewCase {
  const char* name;
  long openFiles;
  bool fightDue;  // else the tile listing of an earlier run is there
  const char* keys;
  // The sanitizers' runtime needs descriptors of its own, and reports
  // faults of its own making without them (README.md, Bad input).
  bool underSanitizers;
};

void PrintTo(const FewCase& c, std::ostream* out) { *out << c.name; }

class FewDescriptors : public ::testing::TestWithParam<FewCase> {};

TEST_P(FewDescriptors, AreTooManyFiles) {
  const FewCase& few = GetParam();
  if (BuiltWithAddressSanitizer() && !few.underSanitizers) {
    GTEST_SKIP() << "too few descriptors for the sanitizers' runtime";
  }
  FixtureWorld world;
  if (few.fightDue) {
    world.GrassField().AlwaysMeets("Ghost", "GB", 20, 1).Write();
  } else {
    world.GrassField().File("tile.lst", "grass.grh\r\n").Write();
  }
  std::optional<StandInBattle> battle;
  if (few.fightDue) battle.emplace(world, std::vector<std::string>{" 12"});
  Confinement limits;
  limits.openFiles = few.openFiles;
  // No dump or screen shot under the limit: the sanitizer build's own
  // checks need a pipe of their own on the way, and would find none.
  limits.leaveDump = false;
  const RunResult run = RunHeadlessConfined(world, few.keys, limits);
  ASSERT_NE(run.exitStatus, kConfinementFailed) << run.Describe();

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Too many files") << run.Describe();
  if (battle) {
    EXPECT_EQ(battle->Count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, FewDescriptors,
                         ::testing::Values(
                             // Enough for the game and its files (the standard three, the drive,
                             // its lock, the shared screen, a file or two), not for a program's
                             // start.
                             FewCase{"ForABattleToStart", 9, true, "wait=3.1 right esc", true},
                             // One beyond the standard three, which the drive's lock takes: the
                             // drive cannot be held, and the first file the game opens is one it
                             // writes (the tile listing is there).
                             FewCase{"ForTheDrivesFiles", 4, false, "esc", false}),
                         CaseName());

}  // namespace
}  // namespace velmor::test
