// velmor-palette, run as the real command: a palette file made into a strip
// and read back gives every component it held, and a PNG without a palette
// is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/fixture_world.h"
#include "tests/support/rgb_png.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PaletteTool, StripAndBackGivesEveryComponent) {
  FixtureWorld scratch;  // only for its temporary folder
  // Every value 0..63 in every component, each entry different.
  std::string pal;
  for (int entry = 0; entry < 256; ++entry) {
    pal += "0," + std::to_string(entry % 64) + "," + std::to_string((entry * 7 + 3) % 64) + "," +
           std::to_string(63 - entry / 4) + "\r\n";
  }
  const fs::path palFile = scratch.Root() / "colors.pal";
  std::ofstream(palFile, std::ios::binary) << pal;

  const fs::path strip = scratch.Root() / "strip.png";
  const ToolResult toStrip =
      RunWorldTool("velmor-palette", {"strip", palFile.string(), strip.string()});
  ASSERT_EQ(toStrip.exitStatus, 0) << toStrip.err;
  const png::IndexedImage image = png::ReadIndexedPng(strip);
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 256);
  // Swatch (column 3, row 5) is entry 83, all 16x16 of it.
  EXPECT_EQ(image.pixels[5 * 16 * 256 + 3 * 16], 83);
  EXPECT_EQ(image.pixels[(5 * 16 + 15) * 256 + 3 * 16 + 15], 83);
  ASSERT_EQ(image.palette.size(), 256u);
  EXPECT_EQ(image.palette[83],
            (std::array<std::uint8_t, 3>{png::SixBitTo8(83 % 64), png::SixBitTo8((83 * 7 + 3) % 64),
                                         png::SixBitTo8(63 - 83 / 4)}));

  const fs::path back = scratch.Root() / "back.pal";
  const ToolResult toPal =
      RunWorldTool("velmor-palette", {"from-png", strip.string(), back.string()});
  ASSERT_EQ(toPal.exitStatus, 0) << toPal.err;
  EXPECT_EQ(ReadBytes(back), pal);
}

// ImageMagick keeps one palette entry per colour, in an order of its own: a
// palette whose 6-bit colours repeat comes back with fewer, moved entries,
// and only the swatches' places still say which colour is which.
TEST(PaletteTool, StripResavedByAnEditorGivesThePaletteBack) {
  FixtureWorld scratch;
  std::string pal;
  for (int entry = 0; entry < 256; ++entry) {
    const int shade = entry % 3 == 0 ? 63 - entry / 8 : entry / 4;  // colours repeat
    pal += "0," + std::to_string(shade) + "," + std::to_string(shade / 2) + "," +
           std::to_string(entry % 2 * 63) + "\r\n";
  }
  const fs::path palFile = scratch.Root() / "colors.pal";
  std::ofstream(palFile, std::ios::binary) << pal;
  const fs::path strip = scratch.Root() / "strip.png";
  ASSERT_EQ(RunWorldTool("velmor-palette", {"strip", palFile.string(), strip.string()}).exitStatus,
            0);
  const fs::path edited = scratch.Root() / "edited.png";
  const ToolResult magick = RunToolProgram("/usr/bin/convert", {strip.string(), edited.string()});
  ASSERT_EQ(magick.exitStatus, 0) << magick.err;
  ASSERT_LT(png::ReadIndexedPng(edited).palette.size(), 256u);  // the editor merged entries

  const fs::path back = scratch.Root() / "back.pal";
  const ToolResult run =
      RunWorldTool("velmor-palette", {"from-png", edited.string(), back.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ReadBytes(back), pal);
}

TEST(PaletteTool, RefusesAPictureOfNoPaletteShapeAndWritesNothing) {
  FixtureWorld scratch;
  const fs::path rgb = scratch.Root() / "photo.png";
  WriteRgbPng(rgb, 4, 2);

  const fs::path out = scratch.Root() / "colors.pal";
  const ToolResult run = RunWorldTool("velmor-palette", {"from-png", rgb.string(), out.string()});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("velmor-palette: " + rgb.string() + ": 4x2 is no palette picture", 0), 0u)
      << run.err;
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace velmor::test
