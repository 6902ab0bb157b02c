// The frame buffer and the colour table.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// An image block of `width` x `height` pixels, each `colour`, with `extra`
// bytes after the pixels (negative: that many pixels missing).
std::vector<std::uint8_t> Block(int width, int height, std::uint8_t colour, int extra = 0) {
  // The block opens with four bytes: the width in bits, then the height in pixels, both low byte
  // first. A width of 320 is 2560 bits, stored as 0 and 10.
  std::vector<std::uint8_t> block = {
      static_cast<std::uint8_t>(width * 8 & 0xFF), static_cast<std::uint8_t>(width * 8 >> 8),
      static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
  // resize keeps the four header bytes and fills the added ones with the colour. For 16 x 16 with
  // `extra` -1 the block ends up 259 bytes long instead of 260.
  block.resize(block.size() + width * height + extra, colour);
  return block;
}

// The index is not checked, so x and y must lie on the screen: x = 320 would read the first pixel
// of the next row.
int PixelAt(int x, int y) { return machine::Screen().pixels[y * kScreenWidth + x]; }

struct PutCase {
  const char* name;
  int x, y, width, height, extra;
  bool fits;
};

// MachineTest already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class PutImageBounds : public MachineTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutImageBounds, TheWholeBlockMustLieOnTheScreen) {
  const PutCase& test = GetParam();
  const std::vector<std::uint8_t> block = Block(test.width, test.height, 7, test.extra);
  const std::optional<DosError> error = ErrorOf([&] { PutImage(test.x, test.y, block); });
  if (test.fits) {
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(PixelAt(test.x, test.y), 7);
    // The far corner shows that the block was drawn in its full size and not just begun.
    EXPECT_EQ(PixelAt(test.x + test.width - 1, test.y + test.height - 1), 7);
  } else {
    EXPECT_EQ(error, DosError::IllegalFunctionCall);
    // A refused block must leave no pixel behind: the comparison is with a value-initialised
    // buffer, all zeros, so clipping or a part-drawn block would fail.
    EXPECT_EQ(machine::Screen().pixels, decltype(machine::Screen().pixels){});
  }
}

// The edges are exact: 304 + 16 = 320 and 184 + 16 = 200 still fit, while 305 and 185 go one pixel
// too far. Surplus bytes after the pixels are accepted, one missing pixel is not.
INSTANTIATE_TEST_SUITE_P(
    Machine, PutImageBounds,
    ::testing::Values(PutCase{"BottomRightMapCell", 304, 176, 16, 16, 0, true},
                      PutCase{"BottomRightCorner", 304, 184, 16, 16, 0, true},
                      PutCase{"WholeWidth", 0, 0, 320, 1, 0, true},
                      PutCase{"LongerPayload", 0, 0, 16, 16, 5, true},
                      PutCase{"OnePixelPastTheRight", 305, 176, 16, 16, 0, false},
                      PutCase{"OnePixelPastTheBottom", 304, 185, 16, 16, 0, false},
                      PutCase{"LeftOfTheScreen", -1, 0, 16, 16, 0, false},
                      PutCase{"AboveTheScreen", 0, -1, 16, 16, 0, false},
                      PutCase{"PixelsMissing", 0, 0, 16, 16, -1, false}),
    CaseName());

TEST_F(MachineTest, PutImageReplacesEveryPixelColour255Included) {
  // This pixel lies under the block's last one and must change from 9 to 3.
  PlotPixel(11, 21, 9);
  const std::vector<std::uint8_t> block = {16, 0, 2, 0, 255, 1, 2, 3};  // 2 x 2
  PutImage(10, 20, block);
  EXPECT_EQ(PixelAt(10, 20), 255);
  EXPECT_EQ(PixelAt(11, 20), 1);
  EXPECT_EQ(PixelAt(10, 21), 2);
  EXPECT_EQ(PixelAt(11, 21), 3);
  EXPECT_EQ(PixelAt(12, 20), 0);
}

TEST_F(MachineTest, BlockShorterThanItsSizesIsIllegal) {
  // The block ends after its width, so there is no height to read.
  const std::vector<std::uint8_t> block = {16, 0};
  EXPECT_EQ(ErrorOf([&] { PutImage(0, 0, block); }), DosError::IllegalFunctionCall);
}

TEST_F(MachineTest, PlotPixelIgnoresPixelsOffTheScreen) {
  // One point just outside each edge. The whole screen is compared because an unchecked (320, 0)
  // would not be lost but land on (0, 1).
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) PlotPixel(x, y, 5);
  EXPECT_EQ(machine::Screen().pixels, decltype(machine::Screen().pixels){});
  PlotPixel(319, 199, 300);  // the colour's low eight bits
  // 300 - 256 = 44.
  EXPECT_EQ(PixelAt(319, 199), 44);
}

// A sprite's row in one call must leave the screen as PlotPixel, pixel by
// pixel, leaves it: clipped at every edge, its transparent colour skipped
// (bytes next to the key's value, and a key no byte can hold, included).
TEST_F(MachineTest, PlotPixelRowPlotsWhatPlotPixelWould) {
  const std::vector<std::uint8_t> row = {255, 1, 0x80, 255, 0, 0x7F, 0x81, 6, 255, 7, 0, 0x80};
  const std::pair<int, int> places[] = {{0, 0},     {100, 50},     {-4, 10},          {315, 10},
                                        {-10, 10},  {320, 10},     {5, -1},           {5, 200},
                                        {310, 199}, {INT_MIN, 10}, {INT_MAX - 3, 10}, {5, INT_MIN}};
  for (const int transparent : {255, 0, 0x80, 300}) {
    for (const auto& [x, y] : places) {
      SCOPED_TRACE(testing::Message() << x << "," << y << " key " << transparent);
      ClearScreen();
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        PlotPixel(i % kScreenWidth, i / kScreenWidth, 9);
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] != transparent && x <= INT_MAX - static_cast<int>(i)) {
          PlotPixel(x + static_cast<int>(i), y, row[i]);
        }
      }
      const auto byPixel = machine::Screen().pixels;
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        PlotPixel(i % kScreenWidth, i / kScreenWidth, 9);
      PlotPixelRow(x, y, row, transparent);
      EXPECT_EQ(machine::Screen().pixels, byPixel);
    }
  }
}

TEST_F(MachineTest, DacWriteKeepsSixBitsAndItsIndexWrapsFrom255To0) {
  // Three writes make an entry, so 765 writes fill entries 0 to 254 and leave the next write on
  // the red of entry 255.
  for (int i = 0; i < 255 * 3; ++i) DacWrite(0);
  DacWrite(63);
  DacWrite(64 + 1);  // only the low six bits
  DacWrite(255);
  // 65 keeps 1 and 255 keeps 63; the third component completes the entry and moves the index on to
  // 0.
  EXPECT_EQ(machine::Screen().palette[255], (std::array<std::uint8_t, 3>{63, 1, 63}));
  EXPECT_EQ(machine::Screen().dacIndex, 0);
  DacWrite(1);
  DacWrite(2);
  DacWrite(3);
  EXPECT_EQ(machine::Screen().palette[0], (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(machine::Screen().dacIndex, 1);
}

// The read port: three reads to an entry from the index set, wrapping from
// 255 to 0, and the write index left alone.
TEST_F(MachineTest, DacReadGivesBackTheTableFromItsOwnIndex) {
  // 768 writes go once round the table, back to entry 0. Values stay below 61, so the six-bit mask
  // changes none of them, and component c of entry e holds (3e + c) % 61.
  for (int i = 0; i < 256 * 3; ++i) DacWrite(i % 61);
  DacWrite(7);  // the write index now stands on entry 0, green
  DacReadIndex(255);
  // Entry 255 begins with write 255 * 3 = 765, whose value is 33.
  EXPECT_EQ(DacRead(), 765 % 61);
  EXPECT_EQ(DacRead(), 766 % 61);
  EXPECT_EQ(DacRead(), 767 % 61);
  EXPECT_EQ(DacRead(), 7);  // entry 0, red, as written last
  EXPECT_EQ(DacRead(), 1 % 61);
  DacReadIndex(256 + 2);  // taken modulo 256
  // 258 wraps to entry 2, whose red was write 6.
  EXPECT_EQ(DacRead(), 6 % 61);
  DacWrite(9);
  EXPECT_EQ(machine::Screen().palette[0][1], 9);  // the write went on where it stood
  EXPECT_EQ(DacRead(), 7 % 61);                   // and the read too
}

TEST_F(MachineTest, GraphicsModeStartsFromTheDefaultPaletteAndAClearScreen) {
  // The palette the test starts with is taken as the default one.
  const auto defaults = machine::Screen().palette;
  EXPECT_EQ(defaults[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(defaults[15], (std::array<std::uint8_t, 3>{63, 63, 63}));
  // A single write leaves the entry unfinished, with the component on 1, so the reset of
  // dacComponent is tested as well.
  DacWrite(5);
  PlotPixel(3, 3, 3);
  SetTextCursor(10, 10);
  SetGraphicsMode();
  EXPECT_EQ(machine::Screen().palette, defaults);
  EXPECT_EQ(machine::Screen().dacIndex, 0);
  EXPECT_EQ(machine::Screen().dacComponent, 0);
  EXPECT_EQ(PixelAt(3, 3), 0);
  EXPECT_EQ(machine::Screen().textRow, 1);
  EXPECT_EQ(machine::Screen().textColumn, 1);
}

TEST_F(MachineTest, ClearScreenKeepsThePaletteAndHomesTheCursor) {
  // The same preparation as for SetGraphicsMode, but here the palette write has to survive.
  DacWrite(5);
  PlotPixel(3, 3, 3);
  SetTextCursor(10, 10);
  // Counted after the drawing, so that a rise can come from ClearScreen alone.
  const int changes = frontend_.screenChanges;
  ClearScreen();
  EXPECT_EQ(machine::Screen().palette[0][0], 5);
  EXPECT_EQ(PixelAt(3, 3), 0);
  EXPECT_EQ(machine::Screen().textRow, 1);
  EXPECT_EQ(machine::Screen().textColumn, 1);
  EXPECT_GT(frontend_.screenChanges, changes);
}

}  // namespace
}  // namespace velmor::test
