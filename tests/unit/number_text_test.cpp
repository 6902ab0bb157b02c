/*
 * Checks how text becomes a double, how a float becomes text, how halves round, and how a double
 * is narrowed to a single or a 16-bit integer. Tables of cases drive most checks, each row running
 * as its own test through a parameterized fixture. The stages meet at overflow: parsing may yield
 * an infinity without failing, and it is the later store that throws a HostError carrying
 * DosError::Overflow. Some store cases get their input from ParseNumber, so a parsing fault can
 * show up there too.
 */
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
  // The comparison is exact, with no tolerance: "1e-2" has to give the very double the literal
  // 0.01 gives. Negative zero equals 0 here, so the sign of a zero result is not checked.
  EXPECT_EQ(ParseNumber(GetParam().text), GetParam().expected)
      << "text: \"" << GetParam().text << "\"";
}

// Blanks, tabs and newlines are skipped even between digits, so "1 2" reads as 12. Reading ends at
// the first character that cannot continue the number, and an exponent mark without digits is
// dropped: "3E+" gives 3. D works like E, and a bare & means octal, so "&17" is 1 * 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    testing::Values(
        ParseCase{"", 0}, ParseCase{"grass", 0}, ParseCase{" 12", 12}, ParseCase{"1 2", 12},
        ParseCase{"05", 5}, ParseCase{"-20", -20}, ParseCase{"7x", 7},
        ParseCase{"12 trailing words", 12}, ParseCase{"1\t2\n3", 123}, ParseCase{"+4", 4},
        ParseCase{"2.5", 2.5}, ParseCase{".5", 0.5}, ParseCase{"-.25", -0.25}, ParseCase{"5.", 5},
        ParseCase{"1E3", 1000}, ParseCase{"1e-2", 0.01}, ParseCase{"2D2", 200},
        ParseCase{"2d+1", 20}, ParseCase{"3E", 3}, ParseCase{"3E+", 3}, ParseCase{"1.5.5", 1.5},
        ParseCase{"--1", 0}, ParseCase{"-", 0}, ParseCase{"&H1F", 31}, ParseCase{"&hff", 255},
        ParseCase{"&HFFFF", -1}, ParseCase{"&H10000", 65536}, ParseCase{"&O17", 15},
        ParseCase{"&17", 15}, ParseCase{"&H", 0}, ParseCase{"&O9", 0}, ParseCase{"&H1G", 1},
        ParseCase{"\"5\"", 0}, ParseCase{"1,2", 1}, ParseCase{"999999999999999", 999999999999999.0},
        ParseCase{"12345678901234567890", 12345678901234567890.0}));

// The width of &H and &O values goes by their value: up to 16 bits a signed
// 16-bit value, up to 32 bits a signed 32-bit one, beyond that the plain value.
INSTANTIATE_TEST_SUITE_P(
    RadixWidths, ParseNumberTest,
    testing::Values(ParseCase{"&H7FFF", 32767}, ParseCase{"&H8000", -32768},
                    ParseCase{"&HFFFF", -1}, ParseCase{"&H0000FFFF", -1},
                    ParseCase{"&H7FFFFFFF", 2147483647.0}, ParseCase{"&H80000000", -2147483648.0},
                    ParseCase{"&HFFFFFFFF", -1}, ParseCase{"&H100000000", 4294967296.0},
                    ParseCase{"&O177777", -1}, ParseCase{"&O200000", 65536},
                    ParseCase{"&37777777777", -1}, ParseCase{"&O40000000000", 4294967296.0}));

TEST(ParseNumberTest, HugeExponentsDoNotFail) {
  // Too large an exponent gives infinity rather than an exception; the BeyondDouble case below
  // relies on this to reach ToNumber.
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

// Non-negative values get a leading space where the minus sign would stand, and negative zero
// counts as non-negative. At most seven significant digits are written, so 12345678 becomes
// 1.234568E+07, while 9999999 still fits without an exponent. Whole numbers added here must be
// exact as a float, or the braces reject them as narrowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(FormatCase{200, " 200"}, FormatCase{0, " 0"}, FormatCase{-1, "-1"},
                    FormatCase{30, " 30"}, FormatCase{-0.0f, " 0"}, FormatCase{2.5f, " 2.5"},
                    FormatCase{0.5f, " .5"}, FormatCase{-0.25f, "-.25"}, FormatCase{0.1f, " .1"},
                    FormatCase{1234567, " 1234567"}, FormatCase{12345678, " 1.234568E+07"},
                    FormatCase{10000000, " 1E+07"}, FormatCase{36003.5f, " 36003.5"},
                    FormatCase{1.0f / 3, " .3333333"}, FormatCase{0.001f, " .001"},
                    FormatCase{1.5e-7f, " 1.5E-07"}, FormatCase{-3e20f, "-3E+20"},
                    FormatCase{32767, " 32767"}, FormatCase{9999999, " 9999999"},
                    FormatCase{-9999999, "-9999999"}, FormatCase{-10000000, "-1E+07"}));

struct RoundCase {
  double value;
  double expected;
};

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, SendsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().expected);
}

// Both 2.5 and 3.5 are needed: rounding halves up would pass the second and fail the first. The
// values just beside 1.5 show that only exact halves go to the even side.
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTest,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                         RoundCase{-3.5, -4}, RoundCase{0.5, 0},
                                         RoundCase{1.4999, 1}, RoundCase{1.5001, 2},
                                         RoundCase{-0.7, -1}, RoundCase{7, 7}));

struct StoreCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  double value;
  bool overflows;
};

class ToNumberTest : public testing::TestWithParam<StoreCase> {};

// A value is stored as the nearest single; one whose nearest single would
// be an infinity stops with "Overflow", so no infinity reaches the state.
TEST_P(ToNumberTest, StoresTheNearestSingleOrStopsWithOverflow) {
  const StoreCase& c = GetParam();
  if (!c.overflows) {
    EXPECT_EQ(ToNumber(c.value), static_cast<float>(c.value));
    return;
  }
  try {
    ToNumber(c.value);
    // Reached only when nothing was thrown, so a silent store fails the test instead of passing
    // it.
    FAIL() << c.value << " does not fit";
  } catch (const HostError& error) {
    EXPECT_EQ(error.error, DosError::Overflow);
  }
}

// Singles near the top of the range lie about 2e31 apart. JustAboveLargest is only some 4e30 over
// the largest, less than half a step, so it rounds back down and must not overflow. A value too
// small for a single is no error either: 1e-50 is stored as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ToNumberTest,
    testing::Values(StoreCase{"Small", 12.25, false}, StoreCase{"Negative", -7, false},
                    StoreCase{"LargestSingle", 3.4028234663852886e38, false},
                    // Rounds down to the largest single.
                    StoreCase{"JustAboveLargest", 3.4028235e38 + 1e30, false},
                    StoreCase{"BeyondSingle", ParseNumber("3.5E+38"), true},
                    StoreCase{"NegativeBeyondSingle", ParseNumber("-1D39"), true},
                    StoreCase{"BeyondDouble", ParseNumber("1E999"), true},
                    StoreCase{"TinyIsZero", 1e-50, false}),
    [](const testing::TestParamInfo<StoreCase>& test) { return std::string(test.param.name); });

TEST(ToIntegerTest, StoresWhatSixteenBitsHoldAndStopsBeyond) {
  EXPECT_EQ(ToInteger(32767), 32767);
  EXPECT_EQ(ToInteger(-32768), -32768);
  // A half goes to the even neighbour; rounding up would give 13.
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
