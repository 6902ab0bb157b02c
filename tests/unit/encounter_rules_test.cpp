// The encounter check's two rules of arithmetic: the three seconds between
// checks, counted across midnight only where the clock wrapped, and the
// monster's randomised second value.

#include <gtest/gtest.h>

#include <string>

#include "game/battle/random_battle.h"

namespace velmor {
namespace {

struct CheckCase {
  const char* name;
  float last;
  float now;
  bool tooRecent;
};

class CheckSpacing : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckSpacing, CountsThreeSecondsFromTheLastCheck) {
  EXPECT_EQ(CheckedTooRecently(GetParam().now, GetParam().last), GetParam().tooRecent);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, CheckSpacing,
    testing::Values(CheckCase{"SameTime", 36000, 36000, true},
                    CheckCase{"AlmostThree", 36000, 36002.9f, true},
                    CheckCase{"Three", 36000, 36003, false},
                    // Midnight: from late evening to early morning.
                    CheckCase{"WrappedTwoSeconds", 86399, 1, true},
                    CheckCase{"WrappedFourSeconds", 86399, 3, false},
                    CheckCase{"WrappedAfterHours", 80000, 20000, false},
                    // A clock set back has not passed midnight: no check
                    // until it is three seconds past the last one again.
                    CheckCase{"SetBackOneHour", 36000, 32400, true},
                    CheckCase{"SetBackToEarlyMorning", 40000, 100, true},
                    CheckCase{"SetBackHalfADay", 50000, 6800, true},
                    CheckCase{"BackByMoreThanHalfADayIsAWrap", 50000, 6799, false}),
    [](const testing::TestParamInfo<CheckCase>& test) { return std::string(test.param.name); });

// The generator's draws are multiples of 2^-24 below 1.
constexpr float kTopDraw = 1.0f - 0x1p-24f;

struct DrawCase {
  const char* name;
  float v;
  float r;
  float expected;
};

class SecondValue : public testing::TestWithParam<DrawCase> {};

TEST_P(SecondValue, LiesBetweenVAndTwiceVLessOne) {
  EXPECT_EQ(RandomisedSecondValue(GetParam().v, GetParam().r), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, SecondValue,
    testing::Values(DrawCase{"LowestDraw", 10, 0, 10}, DrawCase{"Half", 10, 0.5f, 15},
                    // Single precision would round 1 + 0.99999994 up to 2.
                    DrawCase{"TopDrawOfOne", 1, kTopDraw, 1},
                    DrawCase{"TopDrawOfTen", 10, kTopDraw, 19},
                    DrawCase{"TopDrawOfTwoHundred", 200, kTopDraw, 399},
                    // 2v - 1 needs 25 bits here: stored as the single below it.
                    DrawCase{"TopDrawBeyondSingleDigits", 8388609, kTopDraw, 16777216},
                    DrawCase{"Zero", 0, kTopDraw, 0}, DrawCase{"NotWhole", 2.5f, 0.5f, 3}),
    [](const testing::TestParamInfo<DrawCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmor
