/*
 * Writes a screen with a few marked pixels and colours to a PNG and reads it back, checking that
 * indices survive and palette levels of 0 to 63 become 0 to 255.
 */
#include "hosts/run_files/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "png/indexed_png.h"
#include "tests/support/fixture_world.h"

namespace velmor::run_files {
namespace {

TEST(ScreenshotTest, KeepsIndicesScalesThePaletteAndRecordsTheAspect) {
  auto screen = std::make_unique<machine::ScreenState>();
  screen->pixels[0] = 7;
  screen->pixels[319] = 255;  // end of the first row
  screen->pixels[320] = 1;    // start of the second
  screen->pixels[machine::kPixels - 1] = 200;
  screen->palette[1] = {63, 0, 1};
  screen->palette[7] = {32, 31, 62};
  screen->palette[255] = {63, 63, 63};

  test::FixtureWorld folder;
  const std::filesystem::path file = folder.Root() / "screen.png";
  WriteScreenshot(file, *screen);
  const png::IndexedImage image = png::ReadIndexedPng(file);

  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // Stops here on a wrong size, as std::equal below would read past the screen's pixels if the
  // image had more.
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(machine::kPixels));
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), screen->pixels.begin()));
  ASSERT_EQ(image.palette.size(), 256u);
  using Rgb = std::array<std::uint8_t, 3>;
  EXPECT_EQ(image.palette[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(image.palette[1], (Rgb{255, 0, 4}));      // 1 * 255 / 63 = 4.05
  // Rounding is to the nearest: 129.52 goes up, 125.48 down.
  EXPECT_EQ(image.palette[7], (Rgb{130, 125, 251}));  // 129.52, 125.48, 250.95
  EXPECT_EQ(image.palette[255], (Rgb{255, 255, 255}));
  // At 6 pixels across to 5 down per unit, 320x200 shows as 53.3 by 40, which is 4:3.
  EXPECT_EQ(image.physX, 6u);
  EXPECT_EQ(image.physY, 5u);
}

}  // namespace
}  // namespace velmor::run_files
