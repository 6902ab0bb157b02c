#include "game/shell/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/host/dos_error.h"

namespace velmor {
namespace {

struct ParseCase {
  std::string text;
  double expected;
};

class ParseNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheLongestNumberPrefix) {
  EXPECT_EQ(ParseNumber(GetParam().text), GetParam().expected) << "text: \"" << GetParam().text
                                                              << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    testing::Values(ParseCase{"", 0}, ParseCase{"grass", 0}, ParseCase{" 12", 12},
                    ParseCase{"1 2", 12}, ParseCase{"05", 5}, ParseCase{"-20", -20},
                    ParseCase{"7x", 7}, ParseCase{"12 trailing words", 12},
                    ParseCase{"1\t2\n3", 123}, ParseCase{"+4", 4}, ParseCase{"2.5", 2.5},
                    ParseCase{".5", 0.5}, ParseCase{"-.25", -0.25}, ParseCase{"5.", 5},
                    ParseCase{"1E3", 1000}, ParseCase{"1e-2", 0.01}, ParseCase{"2D2", 200},
                    ParseCase{"2d+1", 20}, ParseCase{"3E", 3}, ParseCase{"3E+", 3},
                    ParseCase{"1.5.5", 1.5}, ParseCase{"--1", 0}, ParseCase{"-", 0},
                    ParseCase{"&H1F", 31}, ParseCase{"&hff", 255}, ParseCase{"&HFFFF", -1},
                    ParseCase{"&H10000", 65536}, ParseCase{"&O17", 15}, ParseCase{"&17", 15},
                    ParseCase{"&H", 0}, ParseCase{"&O9", 0}, ParseCase{"&H1G", 1},
                    ParseCase{"\"5\"", 0}, ParseCase{"1,2", 1}));

TEST(ParseNumberTest, HugeExponentsDoNotFail) {
  EXPECT_TRUE(std::isinf(ParseNumber("1E999")));
  EXPECT_EQ(ParseNumber("1E-999"), 0);
}

struct FormatCase {
  float value;
  std::string expected;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesTheShortestForm) {
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(FormatCase{200, " 200"}, FormatCase{0, " 0"}, FormatCase{-1, "-1"},
                    FormatCase{30, " 30"}, FormatCase{-0.0f, " 0"}, FormatCase{2.5f, " 2.5"},
                    FormatCase{0.5f, " .5"}, FormatCase{-0.25f, "-.25"},
                    FormatCase{0.1f, " .1"}, FormatCase{1234567, " 1234567"},
                    FormatCase{12345678, " 1.234568E+07"}, FormatCase{10000000, " 1E+07"},
                    FormatCase{36003.5f, " 36003.5"}, FormatCase{1.0f / 3, " .3333333"},
                    FormatCase{0.001f, " .001"}, FormatCase{1.5e-7f, " 1.5E-07"},
                    FormatCase{-3e20f, "-3E+20"}, FormatCase{32767, " 32767"}));

struct RoundCase {
  double value;
  double expected;
};

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, SendsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTest,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                         RoundCase{-3.5, -4}, RoundCase{0.5, 0},
                                         RoundCase{1.4999, 1}, RoundCase{1.5001, 2},
                                         RoundCase{-0.7, -1}, RoundCase{7, 7}));

TEST(ToIntegerTest, StoresWhatSixteenBitsHoldAndStopsBeyond) {
  EXPECT_EQ(ToInteger(32767), 32767);
  EXPECT_EQ(ToInteger(-32768), -32768);
  EXPECT_EQ(ToInteger(12.5), 12);
  try {
    ToInteger(32768);
    FAIL() << "32768 does not fit";
  } catch (const HostError& error) {
    EXPECT_EQ(error.error, DosError::Overflow);
  }
}

}  // namespace
}  // namespace velmor
