// Keys and the clock from the front end, the random generator and the
// error report.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/host/keys.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// The length of one timer tick in seconds, about 0.0549, which makes some 18.2 ticks to a second.
constexpr double kTick = 65536.0 / 1193180.0;

TEST_F(MachineTest, KeysComeFromTheFrontEnd) {
  frontend_.PushKeys({"a", std::string(keys::kUp)});
  EXPECT_EQ(WaitKey(), "a");
  EXPECT_EQ(WaitExplorationKey(), std::string(keys::kUp));
  // The queue held two keys, so a third wait finds it empty and throws instead of blocking the
  // test run.
  EXPECT_THROW(WaitKey(), machine::KeysExhausted);
}

TEST_F(MachineTest, ClockSecondsMovesInWholeTimerTicks) {
  frontend_.clock = 1000 * kTick;  // exactly on a tick
  EXPECT_FLOAT_EQ(ClockSeconds(), static_cast<float>(1000 * kTick));
  // 1000.99 ticks still reads as 1000, so the clock rounds down and not to the nearest tick.
  frontend_.clock = 1000.99 * kTick;
  EXPECT_FLOAT_EQ(ClockSeconds(), static_cast<float>(1000 * kTick));
  // 36000 seconds falls between ticks, at about 655433.35, so the reading is held to within one
  // tick below it.
  frontend_.clock = 36000.0;
  const float reading = ClockSeconds();
  EXPECT_LE(reading, 36000.0f);
  EXPECT_GT(reading, 36000.0f - static_cast<float>(kTick));
  frontend_.clock = 86399.999;  // the day's last tick
  EXPECT_FLOAT_EQ(ClockSeconds(), static_cast<float>(1573040 * kTick));
}

TEST_F(MachineTest, TheSameSeedGivesTheSameNumbersInZeroToOne) {
  auto draw = [](double seed) {
    Reseed(seed);
    std::vector<float> values;
    for (int i = 0; i < 1000; ++i) values.push_back(Random());
    return values;
  };
  const std::vector<float> first = draw(36000.0);
  EXPECT_EQ(draw(36000.0), first);
  // A seed a single tick later must already give another sequence.
  EXPECT_NE(draw(36000.0 + kTick), first);
  for (float value : first) {
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 1.0f);
  }
}

TEST_F(MachineTest, ErrorReportShowsTheTextAndWaitsForOneKey) {
  // The old line fills all 40 columns of row 24 and the message takes 22, so leftovers would show
  // from column 23 on.
  SetTextCursor(24, 1);
  PrintText("a much longer line that was there before", false);
  frontend_.PushKeys({"x", "y"});
  machine::ShowErrorReport(DosError::InputPastEnd);
  EXPECT_EQ(TextRow(24), "Input past end of file");
  EXPECT_EQ(TextRow(25), "Hit any key to return to system");
  EXPECT_EQ(frontend_.keys.size(), 1u);
  // With no key queued the wait throws, which proves that the report does ask for one.
  frontend_.keys.clear();
  EXPECT_THROW(machine::ShowErrorReport(DosError::FileNotFound), machine::KeysExhausted);
}

}  // namespace
}  // namespace velmor::test
