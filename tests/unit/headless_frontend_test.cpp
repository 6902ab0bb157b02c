#include "hosts/headless/headless_frontend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/host/keys.h"
#include "hosts/run_files/key_script.h"
#include "tests/support/case_name.h"

namespace velmor::headless {
namespace {

HeadlessFrontend FrontendFor(const std::string& script, double startClock = 36000) {
  return HeadlessFrontend(run_files::ParseKeyScript(script), startClock, ".");
}

struct ClockCase {
  std::string name;
  std::string script;
  double startClock;
  std::vector<std::string> keys;  // the keys delivered, in order
  std::vector<double> clocks;     // the clock just after each key was delivered
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class HeadlessClockTest : public testing::TestWithParam<ClockCase> {};

TEST_P(HeadlessClockTest, StepsBeforeAKeyRunWhenTheKeyIsAskedFor) {
  const ClockCase& c = GetParam();
  HeadlessFrontend frontend = FrontendFor(c.script, c.startClock);
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    // Exploration waits and other waits take keys from the same script alike.
    const std::string key = i % 2 == 0 ? frontend.WaitKey() : frontend.WaitExplorationKey();
    EXPECT_EQ(key, c.keys[i]) << "key " << i;
    EXPECT_DOUBLE_EQ(frontend.ClockNow(), c.clocks[i]) << "after key " << i;
  }
  EXPECT_THROW(frontend.WaitKey(), machine::KeysExhausted);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HeadlessClockTest,
    testing::Values(
        ClockCase{"WaitsAddUp",
                  "wait=1.5 up wait=2 wait=0.25 enter",
                  100,
                  {std::string(keys::kUp), std::string(keys::kEnter)},
                  {101.5, 103.75}},
        ClockCase{"WaitGoesPastMidnightToZero", "wait=2 x wait=86400 y", 86399, {"x", "y"}, {1, 1}},
        ClockCase{
            "ClockSetsTheTime", "a clock=50 b wait=1 c", 36000, {"a", "b", "c"}, {36000, 50, 51}},
        ClockCase{"LeadingClockBeatsTheStartClock", "clock=10 x", 36000, {"x"}, {10}},
        // A busy= step moves the clock at the next reading (here, the one
        // after x); one that a key request meets first moves it there.
        ClockCase{"BusyMovesTheClockAtTheNextReading", "x busy=2 busy=3 y", 0, {"x", "y"}, {2, 5}},
        // A reading carries out no wait=: that is the typist's pause before
        // the next key.
        ClockCase{"AReadingLeavesWaitToTheKey", "x wait=4 busy=1 y", 0, {"x", "y"}, {0, 5}}),
    test::CaseName());

TEST(HeadlessFrontendTest, StepsAfterTheLastKeyRunBeforeTheScriptEnds) {
  HeadlessFrontend frontend = FrontendFor("x wait=5", 0);
  EXPECT_EQ(frontend.WaitKey(), "x");
  EXPECT_THROW(frontend.WaitKey(), machine::KeysExhausted);
  EXPECT_DOUBLE_EQ(frontend.ClockNow(), 5);
  EXPECT_THROW(frontend.WaitKey(), machine::KeysExhausted);
}

}  // namespace
}  // namespace velmor::headless
