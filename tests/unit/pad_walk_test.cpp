// How a controller's stick and held directions become arrow keys: the dead
// zone, the axis pushed furthest, which direction is held, and a held
// direction's repeat.
#include "hosts/run_files/pad_walk.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmor::run_files {
namespace {

struct StickCase {
  int x;
  int y;
  Walk walk;
};

TEST(StickWalk, WalksOnlyPastTheDeadZoneAlongTheAxisPushedFurthest) {
  const StickCase cases[] = {
      {0, 0, Walk::None},
      // A resting stick that does not quite centre.
      {3000, -2500, Walk::None},
      {8191, 8191, Walk::None},
      {8192, 0, Walk::Right},
      {-32768, 0, Walk::Left},
      {0, -20000, Walk::Up},
      {0, 32767, Walk::Down},
      {20000, -25000, Walk::Up},
      {-25000, 20000, Walk::Left},
  };
  for (const StickCase& c : cases) {
    EXPECT_EQ(StickWalk(c.x, c.y), c.walk) << "at " << c.x << ", " << c.y;
  }
}

TEST(PadDirections, TheDpadPressedLastWinsOverOthersAndOverTheSticks) {
  PadDirections pads;
  EXPECT_EQ(pads.Held(), Walk::None);
  pads.Stick(1, 0, 30000);
  EXPECT_EQ(pads.Held(), Walk::Down);
  pads.Button(1, Walk::Left, true);
  pads.Button(2, Walk::Up, true);
  EXPECT_EQ(pads.Held(), Walk::Up);
  // Letting go of the last one goes back to the one still held.
  pads.Button(2, Walk::Up, false);
  EXPECT_EQ(pads.Held(), Walk::Left);
  // A pad unplugged holds nothing.
  pads.Gone(1);
  EXPECT_EQ(pads.Held(), Walk::None);
  pads.Stick(2, 3000, 0);
  EXPECT_EQ(pads.Held(), Walk::None);
}

TEST(WalkRepeat, RepeatsAHeldDirectionAfterADelayThenSteadily) {
  constexpr auto kDelay = WalkRepeat::kRepeatDelayMs;
  constexpr auto kInterval = WalkRepeat::kRepeatIntervalMs;
  WalkRepeat repeat;
  EXPECT_EQ(repeat.NextAt(), std::nullopt);
  EXPECT_EQ(repeat.Hold(Walk::Right, 1000), Walk::Right);
  // Held still: no new key, and nothing before the delay.
  EXPECT_EQ(repeat.Hold(Walk::Right, 1010), std::nullopt);
  EXPECT_EQ(repeat.NextAt(), 1000 + kDelay);
  EXPECT_EQ(repeat.Due(1000 + kDelay - 1), std::nullopt);
  EXPECT_EQ(repeat.Due(1000 + kDelay), Walk::Right);
  EXPECT_EQ(repeat.Due(1000 + kDelay + kInterval - 1), std::nullopt);
  // A program that looked late gets one repeat, not the ones it missed.
  EXPECT_EQ(repeat.Due(1000 + kDelay + 10 * kInterval), Walk::Right);
  EXPECT_EQ(repeat.Due(1000 + kDelay + 10 * kInterval + 1), std::nullopt);
  // Another direction starts over; letting go ends the repeats.
  EXPECT_EQ(repeat.Hold(Walk::Up, 5000), Walk::Up);
  EXPECT_EQ(repeat.Due(5000 + kInterval), std::nullopt);
  EXPECT_EQ(repeat.Hold(Walk::None, 5100), std::nullopt);
  EXPECT_EQ(repeat.Due(9000), std::nullopt);
  EXPECT_EQ(repeat.NextAt(), std::nullopt);
}

}  // namespace
}  // namespace velmor::run_files
