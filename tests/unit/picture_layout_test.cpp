// Where the window puts the 320x200 screen: the largest whole scale of the
// 4:3 picture, centred, and which screen row each output row shows (the
// page's canvas takes the same rule).

#include "hosts/run_files/picture_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmor::run_files {
namespace {

struct LayoutCase {
  const char* name;
  int outputWidth;
  int outputHeight;
  PictureLayout layout;
};

class LayOutPictureTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutPictureTest, PlacesTheLargestWholeScaleCentred) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(LayOutPicture(c.outputWidth, c.outputHeight), c.layout);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LayOutPictureTest,
    testing::Values(LayoutCase{"ExactlyOneStep", 320, 240, {1, {0, 0, 320, 240}}},
                    LayoutCase{"ExactlyThreeSteps", 960, 720, {3, {0, 0, 960, 720}}},
                    // One pixel short of the next step stays at the smaller one.
                    LayoutCase{"JustShortOfFour", 1279, 960, {3, {159, 120, 960, 720}}},
                    // Full HD: the height decides, bars left and right.
                    LayoutCase{"FullHd", 1920, 1080, {4, {320, 60, 1280, 960}}},
                    // A wide, low window: bars left and right.
                    LayoutCase{"Wide", 1000, 500, {2, {180, 10, 640, 480}}},
                    // A tall, narrow window: bars above and below.
                    LayoutCase{"Tall", 700, 1200, {2, {30, 360, 640, 480}}},
                    LayoutCase{"FourK", 3840, 2160, {9, {480, 0, 2880, 2160}}},
                    // Smaller than one step: the 4:3 picture shrunk to fit, still 4:3.
                    LayoutCase{"TooNarrow", 200, 400, {0, {0, 125, 200, 150}}},
                    LayoutCase{"TooLow", 400, 120, {0, {120, 0, 160, 120}}},
                    LayoutCase{"Nothing", 0, 0, {0, {0, 0, 0, 0}}}),
    [](const testing::TestParamInfo<LayoutCase>& test) { return std::string(test.param.name); });

// At every scale each screen row is shown, in order, on a band of whole
// output rows whose height is 6N/5 rounded down or up: the pixels keep
// their 1.2 shape as evenly as whole rows allow, and none is lost.
TEST(RowOfPicture, ShowsEveryScreenRowInOrderOnEvenBands) {
  for (int scale = 1; scale <= 12; ++scale) {
    const int height = kPictureUnitHeight * scale;
    std::vector<int> bandHeights(kScreenRows, 0);
    int previous = 0;
    for (int row = 0; row < height; ++row) {
      const int shown = RowOfPicture(row, height);
      ASSERT_GE(shown, previous) << "scale " << scale << ", output row " << row;
      ASSERT_LE(shown, previous + 1) << "scale " << scale << ", output row " << row;
      ASSERT_LT(shown, kScreenRows);
      ++bandHeights[static_cast<std::size_t>(shown)];
      previous = shown;
    }
    for (int screenRow = 0; screenRow < kScreenRows; ++screenRow) {
      const int band = bandHeights[static_cast<std::size_t>(screenRow)];
      EXPECT_TRUE(band * 5 >= 6 * scale - 4 && band * 5 <= 6 * scale + 4)
          << "scale " << scale << ": screen row " << screenRow << " is " << band
          << " output rows tall";
    }
  }
  // Scale 5 is the one where every pixel is exactly 5 by 6.
  for (int row = 0; row < 1200; ++row) EXPECT_EQ(RowOfPicture(row, 1200), row / 6);
}

struct FitCase {
  int width;
  int height;
  int scale;
};

TEST(ScaleThatFits, IsTheLargestWholeStepAndAtLeastOne) {
  for (const FitCase& c : {FitCase{1920, 1040, 4}, FitCase{1366, 728, 3}, FitCase{2560, 1400, 5},
                           FitCase{300, 200, 1}}) {
    EXPECT_EQ(ScaleThatFits(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

// The sharp picture fills the largest 4:3 area, and the whole factors never
// enlarge past it, so the smooth stretch only ever enlarges what remains.
struct SharpCase {
  const char* name;
  int outputWidth;
  int outputHeight;
  SharpLayout layout;
};

class LayOutSharpPictureTest : public testing::TestWithParam<SharpCase> {};

TEST_P(LayOutSharpPictureTest, FillsTheLargest4To3AreaFromWholeFactorsBelowIt) {
  const SharpCase& c = GetParam();
  EXPECT_EQ(LayOutSharpPicture(c.outputWidth, c.outputHeight), c.layout);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LayOutSharpPictureTest,
                         testing::Values(
                             // 2.4 output rows to a screen row: 2 whole, the rest stretched.
                             SharpCase{"ScaleTwo", 640, 480, {{0, 0, 640, 480}, 2, 2}},
                             // Scale 5 is exact: 5 by 6, nothing left to stretch.
                             SharpCase{"ScaleFive", 1600, 1200, {{0, 0, 1600, 1200}, 5, 6}},
                             // Between whole scales the picture still fills the window.
                             SharpCase{"Between", 1000, 750, {{0, 0, 1000, 750}, 3, 3}},
                             SharpCase{"FullHd", 1920, 1080, {{240, 0, 1440, 1080}, 4, 5}},
                             SharpCase{"Tall", 700, 1200, {{0, 337, 700, 525}, 2, 2}},
                             // Smaller than 320x200: factors of 1, shrunk by the stretch.
                             SharpCase{"Tiny", 160, 120, {{0, 0, 160, 120}, 1, 1}},
                             SharpCase{"Nothing", 0, 0, {{0, 0, 0, 0}, 1, 1}}),
                         [](const testing::TestParamInfo<SharpCase>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
}  // namespace velmor::run_files
