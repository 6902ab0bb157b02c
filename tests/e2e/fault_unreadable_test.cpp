// Files and folders of the world that are there but may not be read stop
// the game with the host's report; the file is not taken for a missing one
// (which for a hero sprite would mean a black square and going on).
//
// Tests run as root here, and root reads past chmod 000. The program is
// therefore run without the capabilities that allow that, which makes the
// permissions hold for it as they hold for any other user.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

struct UnreadableCase {
  const char* name;
  const char* path;  // in the game directory, made unreadable
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, StopsWithTheHostsAccessError) {
  FixtureWorld world;
  world.GrassField().Write();
  const std::filesystem::path locked = world.GameDir() / GetParam().path;
  std::filesystem::permissions(locked, std::filesystem::perms::none);

  Confinement noOverride;
  noOverride.withoutPermissionOverride = true;
  // The sprite is first drawn at the end of the first pass, after "right".
  const RunResult run = RunHeadlessConfined(world, "right esc", noOverride);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Path/File access error") << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.dump->at("end"), "error");
}

INSTANTIATE_TEST_SUITE_P(Faults, Unreadable,
                         ::testing::Values(UnreadableCase{"PassOverrides", "walk.dat"},
                                           UnreadableCase{"TileImage", "tiles/grass.grh"},
                                           UnreadableCase{"HeroSprite", "tiles/chars/ashrt.grh"},
                                           UnreadableCase{"MapsFolder", "maps"}),
                         CaseName());

}  // namespace
}  // namespace velmor::test
