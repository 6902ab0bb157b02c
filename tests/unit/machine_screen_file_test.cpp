// The screen file written by SaveScreen and read by RestoreScreen.

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// The explicit length 7 is needed because the zero bytes would otherwise end the string at its
// second byte. The last two bytes are the pixel count, low byte first: 0xFA00 is 64000.
const std::string kHeader("\xFD\x00\xA0\x00\x00\x00\xFA", 7);

TEST_F(MachineTest, SaveScreenWritesTheHeaderAndEveryPixel) {
  PlotPixel(0, 0, 1);
  PlotPixel(319, 199, 255);
  SaveScreen("tmpshot2.grh");
  const std::string bytes = LinuxText("tmpshot2.grh");
  ASSERT_EQ(bytes.size(), 7u + 64000u);
  EXPECT_EQ(bytes.substr(0, 7), kHeader);
  EXPECT_EQ(bytes.substr(7),
            std::string(machine::Screen().pixels.begin(), machine::Screen().pixels.end()));
  EXPECT_EQ(bytes[7], '\x01');
  EXPECT_EQ(bytes.back(), '\xFF');
}

TEST_F(MachineTest, RestoreScreenPutsBackWhatWasSaved) {
  // Column x gets colour x on row x modulo 200, so pixels are spread over all rows; from x = 256
  // the colour starts again at 0.
  for (int x = 0; x < kScreenWidth; ++x) PlotPixel(x, x % kScreenHeight, x);
  const auto saved = machine::Screen().pixels;
  // Saved in capitals and restored in small letters: both spellings must reach the same file.
  SaveScreen("TMPSHOT2.GRH");
  ClearScreen();
  RestoreScreen("tmpshot2.grh");
  EXPECT_EQ(machine::Screen().pixels, saved);
}

TEST_F(MachineTest, RestoreScreenCopiesNoMoreThanTheHeaderSaysOrTheFileHolds) {
  LinuxFile("short.grh", std::string("\xFD\x00\xA0\x00\x00\x02\x00", 7) + "\x05\x06\x07");
  LinuxFile("partial.grh", kHeader + "\x08\x09");
  RestoreScreen("short.grh");  // length 2 of the 3 bytes present
  EXPECT_EQ(machine::Screen().pixels[0], 5);
  EXPECT_EQ(machine::Screen().pixels[1], 6);
  EXPECT_EQ(machine::Screen().pixels[2], 0);
  // The screen is not cleared between the two calls; pixel 2 is still 0 because neither file is
  // copied that far.
  RestoreScreen("partial.grh");  // length 64000 of the 2 bytes present
  EXPECT_EQ(machine::Screen().pixels[0], 8);
  EXPECT_EQ(machine::Screen().pixels[1], 9);
  EXPECT_EQ(machine::Screen().pixels[2], 0);
}

TEST_F(MachineTest, RestoreScreenOfAFileShorterThanItsHeaderIsBadFileMode) {
  LinuxFile("stub.grh", "\xFD\x00\xA0");
  // Without a whole header there is no length to go by, so this is an error, unlike missing
  // pixels, which merely shorten the copy.
  EXPECT_EQ(ErrorOf([] { RestoreScreen("stub.grh"); }), DosError::BadFileMode);
  EXPECT_EQ(ErrorOf([] { RestoreScreen("none.grh"); }), DosError::FileNotFound);
}

}  // namespace
}  // namespace velmor::test
