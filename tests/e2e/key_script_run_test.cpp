// The key script's steps between keys, seen from outside the program: the
// clock they set and move, and the screen shots they take, written into the
// folder the program was started in.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

// ClockSeconds: whole timer ticks of 65536 / 1193180 s, as a float.
float ClockReading(double seconds) {
  const double ticks = std::floor(seconds * 1193180.0 / 65536.0);
  return static_cast<float>(ticks * 65536.0 / 1193180.0);
}

TEST(KeyScriptRun, StepsRunInOrderAroundTheKeys) {
  FixtureWorld world;
  world.GrassField().Write();

  // The leading clock= is set before the program starts and so wins over
  // --clock; the steps after the last key still run before the script ends.
  const RunResult run = RunHeadless(
      world, "clock=100 wait=0.5 shot=before.png right wait=1.5 shot=after.png", {"--clock", "5"});
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "keys");
  EXPECT_EQ((*run.dump)["clock"], 102.0);
  EXPECT_EQ(run.State()["lastEncounterCheck"].get<float>(), ClockReading(100));

  const png::IndexedImage before = run.Shot("before.png");
  const png::IndexedImage after = run.Shot("after.png");
  // Before the first key the hero is not drawn yet; after it, the screen is
  // the one the run ends with.
  EXPECT_NE(before.pixels, after.pixels);
  EXPECT_EQ(after.pixels, run.Screen().pixels);
  EXPECT_EQ(after.palette, run.Screen().palette);
}

}  // namespace
}  // namespace velmor::test
