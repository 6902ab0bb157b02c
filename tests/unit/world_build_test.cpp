// The world tools, run as the real commands on real files: velmor-png2grh and
// velmor-grh2png, velmor-build-world on a small source world, and a check of
// the bundled world the build made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_art.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/story/story_places.h"
#include "game/world/encounter_table.h"
#include "game/world/portals.h"
#include "hosts/machine/machine.h"
#include "png/indexed_png.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"
#include "tests/support/rgb_png.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_frontend.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// --- Running a tool ---------------------------------------------------------

// Runs tools/<tool> with `args`.
ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                   const fs::path& /*scratch*/) {
  return RunWorldTool(tool, args);
}

// --- Files ------------------------------------------------------------------

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The lines of a DOS text file; fails the test when a line does not end
// with CR LF.
std::vector<std::string> DosLines(const fs::path& path) {
  const std::string text = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ": last line has no CR LF";
      break;
    }
    const std::string line = text.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) {
      ADD_FAILURE() << path << ": line " << lines.size() + 1 << " holds a bare CR or LF";
    }
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// A 256-colour palette whose components all lie on the colour table's 0..63
// steps, so 8 -> 6 -> 8 bits gives them back unchanged.
std::vector<std::array<std::uint8_t, 3>> SixBitPalette() {
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (int i = 0; i < 256; ++i) {
    palette.push_back({png::SixBitTo8(static_cast<std::uint8_t>(i % 64)),
                       png::SixBitTo8(static_cast<std::uint8_t>((i / 4) % 64)),
                       png::SixBitTo8(static_cast<std::uint8_t>(63 - i % 64))});
  }
  return palette;
}

png::IndexedImage Image(int width, int height, std::uint8_t fill) {
  png::IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, fill);
  image.palette = SixBitPalette();
  return image;
}

// colors.pal of `palette`, each 8-bit component on the colour table's scale.
fs::path WritePaletteFile(const fs::path& path,
                          const std::vector<std::array<std::uint8_t, 3>>& palette) {
  std::string colours;
  for (const auto& entry : palette) {
    colours += "0";
    for (const std::uint8_t c : entry) colours += "," + std::to_string((c * 63 + 127) / 255);
    colours += "\r\n";
  }
  WriteText(path, colours);
  return path;
}

// --- png <-> grh ------------------------------------------------------------

TEST(ImageTools, PngToGrhAndBackKeepsEveryIndex) {
  const TempFolder scratch("world-build");
  // Not square, so a width and height swapped anywhere shows.
  png::IndexedImage original = Image(5, 3, 0);
  original.pixels = {0, 1, 2, 3, 255, 15, 128, 254, 64, 7, 255, 255, 0, 200, 99};
  png::WriteIndexedPng(scratch.Path() / "in.png", original);

  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", original.palette);
  ToolResult toGrh = RunTool("velmor-png2grh",
                             {(scratch.Path() / "in.png").string(),
                              (scratch.Path() / "out.grh").string(), "--palette", palette.string()},
                             scratch.Path());
  ASSERT_EQ(toGrh.exitStatus, 0) << toGrh.err;
  const std::string header("\xFD\0\0\0\0\x13\0\x28\0\x03\0", 11);  // 19-byte payload, 40 bits
  const std::string expected = header + std::string(original.pixels.begin(), original.pixels.end());
  EXPECT_EQ(ReadBytes(scratch.Path() / "out.grh"), expected);

  ToolResult toPng =
      RunTool("velmor-grh2png",
              {(scratch.Path() / "out.grh").string(), (scratch.Path() / "back.png").string(),
               "--palette", (scratch.Path() / "colors.pal").string()},
              scratch.Path());
  ASSERT_EQ(toPng.exitStatus, 0) << toPng.err;
  const png::IndexedImage back = png::ReadIndexedPng(scratch.Path() / "back.png");
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, original.pixels);
  EXPECT_EQ(back.palette, original.palette);
}

struct RefusedPng {
  const char* name;
  int width;
  int height;
  bool indexed;
  const char* reason;  // part of the message
};

void PrintTo(const RefusedPng& c, std::ostream* out) { *out << c.name; }

class Png2GrhRefuses : public ::testing::TestWithParam<RefusedPng> {};

TEST_P(Png2GrhRefuses, NamingTheFileAndWritingNothing) {
  const RefusedPng& c = GetParam();
  const TempFolder scratch("world-build");
  const fs::path input = scratch.Path() / "picture.png";
  if (c.indexed) {
    png::WriteIndexedPng(input, Image(c.width, c.height, 3));
  } else {
    WriteRgbPng(input, c.width, c.height);
  }
  const fs::path output = scratch.Path() / "picture.grh";
  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", SixBitPalette());
  ToolResult run =
      RunTool("velmor-png2grh", {input.string(), output.string(), "--palette", palette.string()},
              scratch.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find(input.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(output.string() + ".part"));
}

INSTANTIATE_TEST_SUITE_P(
    ImageTools, Png2GrhRefuses,
    ::testing::Values(RefusedPng{"RgbPngOfAColourThePaletteLacks", 16, 16, false,
                                 "256 pixels in 1 colour"},
                      // 4 + 8 x 7550 = 60404 bytes, 8 more than the game's buffer
                      RefusedPng{"PayloadOverBuffer", 8, 7550, true, "60396"},
                      // few pixels, but 8 x 8192 bits does not fit the width field
                      RefusedPng{"WidthOverField", 8192, 1, true, "too wide"}),
    CaseName());

struct RefusedGrh {
  const char* name;
  std::string bytes;
  const char* reason;  // part of the message
};

void PrintTo(const RefusedGrh& c, std::ostream* out) { *out << c.name; }

// A header whose payload length is `payload`, then `rest`.
std::string GrhBytes(unsigned payload, const std::string& rest) {
  return std::string("\xFD\0\0\0\0", 5) + static_cast<char>(payload & 0xFF) +
         static_cast<char>(payload >> 8) + rest;
}

class Grh2PngRefuses : public ::testing::TestWithParam<RefusedGrh> {};

TEST_P(Grh2PngRefuses, SayingWhyAndWritingNothing) {
  const RefusedGrh& c = GetParam();
  const TempFolder scratch("world-build");
  const fs::path input = scratch.Path() / "picture.grh";
  std::ofstream(input, std::ios::binary) << c.bytes;
  const fs::path output = scratch.Path() / "picture.png";
  ToolResult run = RunTool("velmor-grh2png", {input.string(), output.string()}, scratch.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find(input.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    ImageTools, Grh2PngRefuses,
    ::testing::Values(
        RefusedGrh{"ShorterThanTheHeader", std::string("\xFD\0\0", 3), "too short for the 7-byte"},
        RefusedGrh{"PayloadCutShort", GrhBytes(8, std::string("\x10\0\x02\0\x01", 5)),
                   "fewer bytes than its header promises"},
        RefusedGrh{"NoRoomForTheSize", GrhBytes(2, std::string("\x10\0", 2)), "too short to hold"},
        RefusedGrh{"FewerPixelsThanItsSize", GrhBytes(6, std::string("\x10\0\x02\0\x01\x02", 6)),
                   "fewer pixels than its size needs (2x2)"},
        // 60397 bytes: one more than the game's image buffer.
        RefusedGrh{"PayloadOverBuffer", GrhBytes(60397, std::string("\x08\0\x01\0\x01", 5)),
                   "holds 60397 bytes of image, more than the game's image buffer of 60396"},
        RefusedGrh{"NoPixels", GrhBytes(4, std::string("\0\0\x05\0", 4)), "no pixels"},
        RefusedGrh{"WiderThanTheScreen",
                   GrhBytes(4 + 321, std::string("\x08\x0A\x01\0", 4) + std::string(321, '\1')),
                   "321x1 does not fit"}),
    CaseName());

TEST(ImageTools, Png2GrhTakesTheLargestImageTheGameCanLoad) {
  const TempFolder scratch("world-build");
  png::WriteIndexedPng(scratch.Path() / "big.png", Image(8, 7549, 9));  // 4 + 60392 bytes
  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", SixBitPalette());
  ToolResult run = RunTool("velmor-png2grh",
                           {(scratch.Path() / "big.png").string(),
                            (scratch.Path() / "big.grh").string(), "--palette", palette.string()},
                           scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fs::file_size(scratch.Path() / "big.grh"), 7u + 60396u);
}

// ImageMagick, as world makers edit with it: it re-indexes every picture it
// writes (only the colours in use, in its own order, 1 to 8 bits, or RGB).
ToolResult Magick(const std::vector<std::string>& args) {
  return RunToolProgram("/usr/bin/convert", args);
}

// The .grh pixels png2grh makes of `picture` in the colours of `palette`.
std::string GrhPixels(const fs::path& picture, const fs::path& palette, ToolResult* run) {
  const fs::path grh = picture.string() + ".grh";
  *run = RunTool("velmor-png2grh", {picture.string(), grh.string(), "--palette", palette.string()},
                 picture.parent_path());
  return run->exitStatus == 0 ? ReadBytes(grh).substr(11) : "";
}

// Editors put any colour at a PNG's index 255 (GIMP's generated palettes put
// white there): a pixel at that index is taken by its colour, and only the
// world's own colour 255 is the sprites' transparency.
struct AtIndex255 {
  const char* name;
  std::array<std::uint8_t, 3> colour;  // the PNG's palette entry 255
  int becomes;                         // the .grh pixel; -1: refused
};

void PrintTo(const AtIndex255& c, std::ostream* out) { *out << c.name; }

class Png2GrhIndex255 : public ::testing::TestWithParam<AtIndex255> {};

TEST_P(Png2GrhIndex255, IsTakenByItsColour) {
  const AtIndex255& c = GetParam();
  const TempFolder scratch("world-build");
  png::IndexedImage drawn = Image(4, 4, 255);
  drawn.pixels[0] = 9;
  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", drawn.palette);
  drawn.palette[255] = c.colour;
  png::WriteIndexedPng(scratch.Path() / "drawn.png", drawn);

  ToolResult run;
  const std::string pixels = GrhPixels(scratch.Path() / "drawn.png", palette, &run);
  if (c.becomes < 0) {
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("15 pixels in 1 colour"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::string expected(16, static_cast<char>(c.becomes));
  expected[0] = 9;
  EXPECT_EQ(pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(ImageTools, Png2GrhIndex255,
                         ::testing::Values(AtIndex255{"AColourInUse", SixBitPalette()[7], 7},
                                           AtIndex255{"TheWorldsColour255", SixBitPalette()[255],
                                                      255},
                                           AtIndex255{"AColourThePaletteLacks", {1, 2, 3}, -1}),
                         CaseName());

struct EditorSave {
  const char* name;
  std::vector<std::string> options;  // between the input and the output; "@palette" is a
                                     // picture of the world's 256 colours
  const char* format;                // ImageMagick's prefix of the output
};

void PrintTo(const EditorSave& c, std::ostream* out) { *out << c.name; }

class Png2GrhAfterAnEditor : public ::testing::TestWithParam<EditorSave> {};

TEST_P(Png2GrhAfterAnEditor, GivesEveryPixelItsColourInTheWorldPalette) {
  const EditorSave& c = GetParam();
  const TempFolder scratch("world-build");
  png::IndexedImage original = Image(16, 16, 3);
  for (std::size_t i = 0; i < original.pixels.size(); ++i) {
    original.pixels[i] = std::array<std::uint8_t, 4>{3, 40, 200, 255}[i * 7 % 13 % 4];
  }
  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", original.palette);
  png::WriteIndexedPng(scratch.Path() / "drawn.png", original);
  png::IndexedImage swatch = Image(16, 16, 0);
  for (int i = 0; i < 256; ++i)
    swatch.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  png::WriteIndexedPng(scratch.Path() / "palette.png", swatch);
  std::vector<std::string> args = {(scratch.Path() / "drawn.png").string()};
  for (const std::string& option : c.options) {
    args.push_back(option == "@palette" ? (scratch.Path() / "palette.png").string() : option);
  }
  args.push_back(std::string(c.format) + (scratch.Path() / "saved.png").string());
  const ToolResult magick = Magick(args);
  ASSERT_EQ(magick.exitStatus, 0) << magick.err;

  ToolResult run;
  const std::string pixels = GrhPixels(scratch.Path() / "saved.png", palette, &run);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(pixels, std::string(original.pixels.begin(), original.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(
    ImageTools, Png2GrhAfterAnEditor,
    ::testing::Values(EditorSave{"FourBitOfTheColoursInUse", {}, ""},
                      EditorSave{"EightBitReordered", {}, "PNG8:"},
                      EditorSave{"RemappedToThePalette", {"-remap", "@palette"}, ""},
                      EditorSave{"Rgb", {}, "PNG24:"},
                      // colour 255 made see-through, as a sprite editor shows it
                      EditorSave{"TransparentForColour255", {"-transparent", "#FFFF00"}, "PNG32:"}),
    CaseName());

struct StrayColour {
  const char* name;
  std::vector<std::string> options;
  std::vector<const char*> said;  // parts of the refusal
};

void PrintTo(const StrayColour& c, std::ostream* out) { *out << c.name; }

class Png2GrhRefusesAColour : public ::testing::TestWithParam<StrayColour> {};

TEST_P(Png2GrhRefusesAColour, NamingWhereWhatAndHowMany) {
  const StrayColour& c = GetParam();
  const TempFolder scratch("world-build");
  const png::IndexedImage original = Image(16, 16, 40);
  const fs::path palette = WritePaletteFile(scratch.Path() / "colors.pal", original.palette);
  png::WriteIndexedPng(scratch.Path() / "drawn.png", original);
  std::vector<std::string> args = {(scratch.Path() / "drawn.png").string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("PNG32:" + (scratch.Path() / "saved.png").string());
  const ToolResult magick = Magick(args);
  ASSERT_EQ(magick.exitStatus, 0) << magick.err;

  ToolResult run;
  GrhPixels(scratch.Path() / "saved.png", palette, &run);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find((scratch.Path() / "saved.png").string()), std::string::npos) << run.err;
  for (const char* part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(scratch.Path() / "saved.png.grh"));
}

INSTANTIATE_TEST_SUITE_P(
    ImageTools, Png2GrhRefusesAColour,
    ::testing::Values(
        StrayColour{"TwoPixelsOfOneColour",
                    {"-fill", "#123456", "-draw", "point 5,2", "-draw", "point 9,9"},
                    {"2 pixels in 1 colour", "x 5, y 2", "#123456",
                     // colors.pal is no picture an editor can take colours from
                     "velmor-palette strip", "-remap strip.png", "GIMP: Image > Mode > Indexed"}},
        StrayColour{
            "TwoColours",
            {"-fill", "#123456", "-draw", "point 0,1", "-fill", "#ABCDEF", "-draw", "point 3,3"},
            {"2 pixels in 2 colours", "x 0, y 1", "#123456"}},
        StrayColour{"HalfTransparent",
                    {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"},
                    {"256 pixels partly transparent", "x 0, y 0"}}),
    CaseName());

// --- velmor-build-world -------------------------------------------------------

// The glyph files the menus draw: every letter in both cases, the blank and
// the six marks.
const std::vector<const char*> kGlyphs = {
    "A",  "B",  "C",  "D",  "E",  "F",     "G",     "H",      "I",      "J",       "K",  "L",
    "M",  "N",  "O",  "P",  "Q",  "R",     "S",     "T",      "U",      "V",       "W",  "X",
    "Y",  "Z",  "a_", "b_", "c_", "d_",    "e_",    "f_",     "g_",     "h_",      "i_", "j_",
    "k_", "l_", "m_", "n_", "o_", "p_",    "q_",    "r_",     "s_",     "t_",      "u_", "v_",
    "w_", "x_", "y_", "z_", "!",  "space", "comma", "period", "cursor", "question"};

// A world of three tiles listed out of alphabetical order, so that a listing
// by name and one by date would number them differently.
class WorldSources {
 public:
  explicit WorldSources(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_ / "art" / "chars");
    png::IndexedImage swatch = Image(16, 16, 0);
    for (int i = 0; i < 256; ++i)
      swatch.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    swatch.palette[1] = {255, 128, 3};  // 63, 32, 1 on the colour table's scale
    png::WriteIndexedPng(folder_ / "art" / "palette.png", swatch);
    palette_ = swatch.palette;
    Art("zeta.png", 10);
    Art("alpha.png", 20);
    Art("mid.png", 30);
    for (const char* sprite : {"ashup", "ashrt", "ashdn", "ashlt"}) {
      png::IndexedImage image = Image(16, 16, 255);
      image.palette = palette_;
      image.pixels[0] = 40;
      png::WriteIndexedPng(folder_ / "art" / "chars" / (std::string(sprite) + ".png"), image);
    }
    fs::create_directories(folder_ / "art" / "font00");
    for (const char* glyph : kGlyphs) Picture("font00/" + std::string(glyph) + ".png", 8, 8, 1);
    fs::create_directories(folder_ / "art" / "ui");
    Picture("ui/menutop.png", 96, 7, 2);
    Picture("ui/menumid.png", 96, 7, 3);
    Picture("ui/menubtm.png", 96, 10, 4);
    Picture("ui/diagbox.png", 320, 62, 0);
    Text("tiles.txt",
         "# number symbol file blocks art\n"
         "1 . zeta.grh  0 zeta.png\n"
         "\n"
         "2 # alpha.grh 1 alpha.png\n"
         "3 : mid.grh   0 mid.png\n");
    std::string rows;
    for (int r = 0; r < 12; ++r)
      rows += r == 0 ? "#.:.................\n" : std::string(20, '.') + "\n";
    Text("maps/frst1.txt", rows);
    Text("portal.dat", "//frst1\n\\\\\n");
    Text("rndbattl.dat", "no encounters\n");
    Text("walk.dat", "frst1,0,0\n");
    Text("speech.dat", "//NotProgrammed\nNot yet.\n///\n//ConfirmQuit\nQuit?\n///\n");
    Text("world.txt", "story none\n");
  }

  void Art(const std::string& name, std::uint8_t colour) {
    png::IndexedImage image = Image(16, 16, colour);
    image.palette = palette_;
    png::WriteIndexedPng(folder_ / "art" / name, image);
  }
  void Picture(const std::string& name, int width, int height, std::uint8_t colour) {
    png::IndexedImage image = Image(width, height, colour);
    image.palette = palette_;
    png::WriteIndexedPng(folder_ / "art" / name, image);
  }
  void Text(const std::string& name, const std::string& text) { WriteText(folder_ / name, text); }
  const fs::path& Folder() const { return folder_; }

 private:
  fs::path folder_;
  std::vector<std::array<std::uint8_t, 3>> palette_;
};

ToolResult BuildWorld(const fs::path& sources, const fs::path& drive, const fs::path& scratch) {
  return RunTool("velmor-build-world", {sources.string(), drive.string()}, scratch);
}

TEST(BuildWorld, WritesTheGameDirectory) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const fs::path game = drive / "velmor";

  // The game numbers tiles by date, oldest first: the list's order, 2 s apart.
  const std::vector<std::string> order = {"zeta.grh", "alpha.grh", "mid.grh"};
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_EQ(fs::last_write_time(game / "tiles" / order[i]) -
                  fs::last_write_time(game / "tiles" / order[i - 1]),
              std::chrono::seconds(2))
        << order[i - 1] << " then " << order[i];
  }
  EXPECT_EQ(DosLines(game / "boundary.lst"), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(ReadBytes(game / "tiles" / "alpha.grh").substr(0, 11),
            std::string("\xFD\0\0\0\0\x04\x01\x80\0\x10\0", 11));

  const std::vector<std::string> cells = DosLines(game / "maps" / "frst1.map");
  ASSERT_EQ(cells.size(), 240u);
  EXPECT_EQ((std::vector<std::string>(cells.begin(), cells.begin() + 4)),
            (std::vector<std::string>{"2", "1", "3", "1"}));
  EXPECT_EQ(cells[239], "1");

  const std::vector<std::string> colours = DosLines(game / "colors.pal");
  ASSERT_EQ(colours.size(), 256u);
  EXPECT_EQ(colours[1], "0,63,32,1");
  EXPECT_EQ(DosLines(game / "portal.dat"), (std::vector<std::string>{"//frst1", "\\\\"}));
  sources.Text("portal.dat", "//frst1\n\\\\\n");
  EXPECT_EQ(DosLines(game / "walk.dat"), (std::vector<std::string>{"frst1,0,0"}));
  EXPECT_TRUE(fs::exists(game / "rndbattl.dat"));
  EXPECT_EQ(DosLines(game / "speech.dat").size(), 6u);
  const std::vector<std::string> written = DosLines(game / "tileord.txt");
  EXPECT_EQ(std::vector<std::string>(written.end() - 3, written.end()), order);
  EXPECT_EQ(ReadBytes(game / "tiles" / "chars" / "ashup.grh").size(), 267u);
  for (const char* glyph : kGlyphs) {
    EXPECT_EQ(ReadBytes(game / "font00" / (std::string(glyph) + ".grh")).size(), 7u + 4u + 64u)
        << glyph;
  }
  EXPECT_EQ(ReadBytes(game / "diagbox.grh").substr(7, 4), std::string("\x00\x0A\x3E\x00", 4));
  EXPECT_TRUE(fs::exists(game / "menutop.grh"));
  EXPECT_TRUE(fs::exists(game / "menumid.grh"));
  EXPECT_TRUE(fs::exists(game / "menubtm.grh"));
}

TEST(BuildWorld, RebuildLeavesNoTileOfAnEarlierBuild) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  // A left-over tile file would still be listed, and numbered, by the game.
  sources.Text("tiles.txt", "1 . zeta.grh 0 zeta.png\n");
  std::string rows;
  for (int r = 0; r < 12; ++r) rows += std::string(20, '.') + "\n";
  sources.Text("maps/frst1.txt", rows);
  ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::set<std::string> tiles;
  for (const auto& entry : fs::directory_iterator(drive / "velmor" / "tiles")) {
    if (entry.is_regular_file()) tiles.insert(entry.path().filename().string());
  }
  EXPECT_EQ(tiles, (std::set<std::string>{"zeta.grh"}));
}

// The battle program the build bundles, beside the tools.
fs::path BundledBattle() { return fs::path(VELMOR_TOOLS_DIR) / ".." / "battle" / "battle"; }

struct BattlePlacement {
  const char* name;
  bool sourcesHoldOne;
  bool named;          // --battle
  const char* placed;  // "bundled", "sources" or "named"
};

void PrintTo(const BattlePlacement& c, std::ostream* out) { *out << c.name; }

class BuildWorldBattle : public ::testing::TestWithParam<BattlePlacement> {};

TEST_P(BuildWorldBattle, EveryBuiltWorldGetsOneThatSurvivesRebuilds) {
  const BattlePlacement& c = GetParam();
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  const std::map<std::string, fs::path> programs = {{"bundled", BundledBattle()},
                                                    {"sources", sources.Folder() / "battle.exe"},
                                                    {"named", scratch.Path() / "fights"}};
  WriteText(programs.at("sources"), "#!/bin/sh\necho the world's own\n");
  if (!c.sourcesHoldOne) fs::remove(programs.at("sources"));
  WriteText(programs.at("named"), "#!/bin/sh\necho named\n");
  std::vector<std::string> args = {sources.Folder().string(), drive.string()};
  if (c.named) args.insert(args.end(), {"--battle", programs.at("named").string()});
  for (int build = 0; build < 2; ++build) {
    const ToolResult run = RunTool("velmor-build-world", args, scratch.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("replaced by"), std::string::npos) << run.err;
    const fs::path placed = drive / "velmor" / "battle.exe";
    EXPECT_EQ(ReadBytes(placed), ReadBytes(programs.at(c.placed))) << "build " << build;
    EXPECT_NE(fs::status(placed).permissions() & fs::perms::owner_exec, fs::perms::none);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuildWorldBattle,
    ::testing::Values(BattlePlacement{"TheBundledOne", false, false, "bundled"},
                      BattlePlacement{"TheSourcesOwn", true, false, "sources"},
                      BattlePlacement{"TheSourcesOwnBeforeANamedOne", true, true, "sources"},
                      BattlePlacement{"TheNamedOne", false, true, "named"}),
    CaseName());

// A world made from sources alone, with encounters: the game fights them
// with the battle program the builder placed, and the checker is content.
TEST(BuildWorld, BuiltWorldFightsItsEncounters) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  sources.Text("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n50\n1\n");
  sources.Text("speech.dat", "//NotProgrammed\nNot yet.\n///\n//ConfirmQuit\nQuit?\n///\n");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  const ToolResult check = RunTool("velmor-check", {drive.string()}, scratch.Path());
  EXPECT_EQ(check.exitStatus, 0) << check.out;
  EXPECT_EQ(check.out.find("battle.exe"), std::string::npos) << check.out;

  const fs::path dump = scratch.Path() / "dump.json";
  // A step right into the fight, then Attack until it is over and a key back.
  const RunResult run = RunProgram(
      {"--headless", "--keys", "-", "--drive-c", drive.string(), "--dump-state", dump.string()},
      "wait=3.1 right " + RepeatKey("enter", 40), scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const std::string answer = ReadBytes(drive / "velmor" / "passback.tmp");
  ASSERT_FALSE(answer.empty()) << "no fight took place: " << run.Describe();
  const nlohmann::json state = nlohmann::json::parse(ReadBytes(dump), nullptr, false);
  ASSERT_TRUE(state.is_object()) << ReadBytes(dump);
  EXPECT_EQ(state["end"], "keys");
  EXPECT_EQ(state["state"]["heroStats"][0], std::stoi(answer)) << answer;
}

TEST(BuildWorld, SaysWhereABattleProgramPutInByHandBelongs) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  WriteText(drive / "velmor" / "battle.exe", "#!/bin/sh\n");
  const ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find((drive / "velmor" / "battle.exe").string() + ": warning: replaced by"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find((sources.Folder() / "battle.exe").string()), std::string::npos) << run.err;
}

// Every picture of the sources re-saved by ImageMagick, the palette
// included, which re-indexes each: the world built from them is the same.
TEST(BuildWorld, ArtResavedByAnEditorBuildsTheSameWorld) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path first = scratch.Path() / "first";
  const fs::path second = scratch.Path() / "second";
  ASSERT_EQ(BuildWorld(sources.Folder(), first, scratch.Path()).exitStatus, 0);
  for (const auto& entry : fs::recursive_directory_iterator(sources.Folder() / "art")) {
    if (entry.path().extension() != ".png") continue;
    const ToolResult magick = Magick({entry.path().string(), entry.path().string()});
    ASSERT_EQ(magick.exitStatus, 0) << magick.err;
  }
  ASSERT_NE(png::ReadIndexedPng(sources.Folder() / "art" / "zeta.png").palette.size(), 256u);
  const ToolResult run = BuildWorld(sources.Folder(), second, scratch.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const auto& entry : fs::recursive_directory_iterator(first / "velmor")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), first);
    EXPECT_EQ(ReadBytes(second / relative), ReadBytes(entry.path())) << relative;
  }
}

// A palette entry changed in art/palette.png: the build names every picture
// drawn with the old colour, and velmor-palette remap, given the palette of
// the last build, recolours them all so that each pixel keeps its entry.
TEST(BuildWorld, AChangedPaletteEntryIsNamedInEveryPictureAndRemapped) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  const std::string zetaTile = ReadBytes(drive / "velmor" / "tiles" / "zeta.grh");
  const fs::path paletteFile = sources.Folder() / "art" / "palette.png";
  png::IndexedImage palette = png::ReadIndexedPng(paletteFile);
  palette.palette[10] = {8, 8, 8};     // zeta's colour, 2, 2, 2 on the colour table's scale
  palette.palette[20] = {12, 12, 12};  // alpha's
  png::WriteIndexedPng(paletteFile, palette);

  const ToolResult refused = BuildWorld(sources.Folder(), drive, scratch.Path());
  EXPECT_EQ(refused.exitStatus, 1);
  for (const char* part : {"2 pictures hold colours", "velmor-palette remap",
                           "alpha.png: 256 pixels", "zeta.png: 256 pixels"}) {
    EXPECT_NE(refused.err.find(part), std::string::npos) << part << "\n" << refused.err;
  }

  std::vector<std::string> args = {"remap", (drive / "velmor" / "colors.pal").string(),
                                   paletteFile.string()};
  for (const auto& entry : fs::recursive_directory_iterator(sources.Folder() / "art")) {
    if (entry.path().extension() == ".png") args.push_back(entry.path().string());
  }
  const ToolResult remap = RunWorldTool("velmor-palette", args);
  ASSERT_EQ(remap.exitStatus, 0) << remap.err;
  const ToolResult rebuilt = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(rebuilt.exitStatus, 0) << rebuilt.err;
  EXPECT_EQ(ReadBytes(drive / "velmor" / "tiles" / "zeta.grh"), zetaTile);
  EXPECT_EQ(png::ReadPngColours(sources.Folder() / "art" / "zeta.png").pixels[0],
            (png::Rgba{8, 8, 8, 255}));
  EXPECT_EQ(DosLines(drive / "velmor" / "colors.pal")[10], "0,2,2,2");
}

// The colour the game shows at (x, y) of its first picture of `drive`,
// run headless.
png::Rgba ShownColour(const fs::path& drive, int x, int y, const fs::path& scratch) {
  const fs::path screen = scratch / "shown.png";
  fs::remove(screen);
  const RunResult run = RunProgram(
      {"--headless", "--keys", "-", "--drive-c", drive.string(), "--screenshot", screen.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  if (!fs::exists(screen)) return {};
  return png::ReadPngColours(screen).pixels[static_cast<std::size_t>(y * 320 + x)];
}

// --- Art edited by GIMP in batch mode ------------------------------------------

// GIMP's console program runs a Script-Fu batch without a display; its
// settings go to `scratch`, never to the user's own.
ToolResult Gimp(const std::string& script, const fs::path& scratch) {
  return RunToolProgram("/usr/bin/env",
                        {"GIMP2_DIRECTORY=" + (scratch / "gimp").string(), "/usr/bin/gimp-console",
                         "-i", "-d", "-f", "-b", script, "-b", "(gimp-quit 0)"});
}

// Whether GIMP can run here at all, and why not.
std::optional<std::string> GimpMissing(const fs::path& scratch) {
  if (!fs::exists("/usr/bin/gimp-console")) return "GIMP is not installed (Debian's gimp)";
  const ToolResult run = Gimp("(gimp-message \"ready\")", scratch);
  if (run.exitStatus != 0) return "gimp-console does not run here: " + run.err;
  return std::nullopt;
}

std::string SchemeColour(const std::array<std::uint8_t, 3>& rgb) {
  return "(list " + std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
         std::to_string(rgb[2]) + ")";
}

// A Script-Fu batch that opens `picture`, flattened to RGB, runs `edit` on
// `image` and `drawable` and saves it as a PNG over itself in whatever form
// the edit left it.
std::string GimpEditing(const fs::path& picture, const std::string& edit) {
  const std::string name = "\"" + picture.string() + "\"";
  return "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE " + name + " " + name +
         ")))) (if (= (car (gimp-image-base-type image)) INDEXED) (gimp-image-convert-rgb image)) "
         "(let ((drawable (car (gimp-image-flatten image)))) " +
         edit +
         ") (file-png-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-layer image)) " +
         name + " " + name + " 0 9 0 0 0 0 0) (gimp-image-delete image))";
}

// The world's 256 colours as a GIMP palette, and the picture made indexed
// in it, as a world maker does with Image > Mode > Indexed, custom palette.
std::string IndexedInTheWorldsPalette(const std::vector<std::array<std::uint8_t, 3>>& colours) {
  std::string edit = "(let ((palette (car (gimp-palette-new \"velmor world\")))) ";
  for (const auto& colour : colours) {
    edit += "(gimp-palette-add-entry palette \"\" " + SchemeColour(colour) + ") ";
  }
  return edit +
         "(gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-CUSTOM 0 FALSE "
         "FALSE palette))";
}

// GIMP's conversion into a given palette picks the nearest entry by a
// histogram coarser than the colour table's 64 steps, so neighbouring
// entries of a palette as close as this one may swap: the build then takes
// whichever colour GIMP saved.
constexpr int kNearestInGimp = -2;

struct GimpEdit {
  const char* name;
  // The Script-Fu edit of art/zeta.png (a tile all of colour 10), given the
  // world's colours.
  std::function<std::string(const std::vector<std::array<std::uint8_t, 3>>&)> edit;
  int pixel;      // zeta.grh's colour at x 3, y 3 after the build; -1: refused
  int elsewhere;  // its colour at x 0, y 0
  const char* refusal;
};

void PrintTo(const GimpEdit& c, std::ostream* out) { *out << c.name; }

class BuildWorldAfterGimp : public ::testing::TestWithParam<GimpEdit> {};

TEST_P(BuildWorldAfterGimp, TakesItsArtByColourOrRefusesItClearly) {
  const GimpEdit& c = GetParam();
  const TempFolder scratch("world-gimp");
  if (const auto missing = GimpMissing(scratch.Path())) GTEST_SKIP() << *missing;
  WorldSources sources(scratch.Path() / "src");
  const fs::path zeta = sources.Folder() / "art" / "zeta.png";
  const auto colours = png::ReadIndexedPng(sources.Folder() / "art" / "palette.png").palette;
  const ToolResult gimp = Gimp(GimpEditing(zeta, c.edit(colours)), scratch.Path());
  ASSERT_EQ(gimp.exitStatus, 0) << gimp.err;
  ASSERT_NE(gimp.err.find("batch command executed successfully"), std::string::npos) << gimp.err;

  const fs::path drive = scratch.Path() / "c";
  const ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  if (c.pixel == -1) {
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(zeta.string() + ": " + c.refusal), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(drive / "velmor"));
    return;
  }
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string pixels = ReadBytes(drive / "velmor" / "tiles" / "zeta.grh").substr(11);
  // Each pixel is the world's entry of the colour GIMP saved.
  const png::ColourPicture saved = png::ReadPngColours(zeta);
  for (const std::size_t at : {std::size_t{0}, std::size_t{3 * 16 + 3}}) {
    const png::Rgba& colour = saved.pixels[at];
    const auto entry = std::find(colours.begin(), colours.end(),
                                 std::array<std::uint8_t, 3>{colour.r, colour.g, colour.b});
    ASSERT_NE(entry, colours.end()) << at;
    EXPECT_EQ(static_cast<std::uint8_t>(pixels[at]), entry - colours.begin()) << at;
  }
  if (c.pixel == kNearestInGimp) return;
  EXPECT_EQ(static_cast<std::uint8_t>(pixels[3 * 16 + 3]), c.pixel);
  EXPECT_EQ(static_cast<std::uint8_t>(pixels[0]), c.elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuildWorldAfterGimp,
    ::testing::Values(
        GimpEdit{"RecolouredWithAWorldColour",
                 [](const auto& colours) {
                   return "(gimp-context-set-foreground " + SchemeColour(colours[30]) +
                          ") (gimp-drawable-edit-fill drawable FILL-FOREGROUND)";
                 },
                 30, 30, ""},
        GimpEdit{"APixelPaintedInAWorldColour",
                 [](const auto& colours) {
                   const auto& c = colours[20];
                   return "(gimp-drawable-set-pixel drawable 3 3 3 (vector " +
                          std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                          std::to_string(c[2]) + "))";
                 },
                 20, 10, ""},
        GimpEdit{"APixelPaintedInAColourTheWorldLacks",
                 [](const auto&) {
                   return std::string("(gimp-drawable-set-pixel drawable 3 3 3 (vector 18 52 86))");
                 },
                 -1, -1, "1 pixel in 1 colour"},
        GimpEdit{"IndexedInTheWorldsPalette",
                 [](const auto& colours) {
                   return "(gimp-drawable-set-pixel drawable 3 3 3 (vector " +
                          std::to_string(colours[40][0]) + " " + std::to_string(colours[40][1]) +
                          " " + std::to_string(colours[40][2]) + ")) " +
                          IndexedInTheWorldsPalette(colours);
                 },
                 kNearestInGimp, kNearestInGimp, ""},
        GimpEdit{"IndexedInAGeneratedPalette",
                 [](const auto& colours) {
                   return "(gimp-drawable-set-pixel drawable 3 3 3 (vector " +
                          std::to_string(colours[40][0]) + " " + std::to_string(colours[40][1]) +
                          " " + std::to_string(colours[40][2]) +
                          ")) (gimp-image-convert-indexed image CONVERT-DITHER-NONE "
                          "CONVERT-PALETTE-GENERATE 255 FALSE FALSE \"\")";
                 },
                 40, 10, ""},
        // A generated palette padded to 256 entries and its colours
        // rearranged so that the tile's colour stands at entry 255, as
        // GIMP's palettes put white there: the colour counts, not the entry.
        GimpEdit{"GeneratedPaletteWithTheTilesColourMovedTo255",
                 [](const auto&) {
                   std::string padded = "(let ((map (make-vector 768 0))) ";
                   return std::string(
                              "(gimp-image-convert-indexed image CONVERT-DITHER-NONE "
                              "CONVERT-PALETTE-GENERATE 255 FALSE FALSE \"\") ") +
                          padded +
                          "(let ((old (cadr (gimp-image-get-colormap image)))) "
                          "(vector-set! map 0 (vector-ref old 0)) (vector-set! map 1 (vector-ref "
                          "old 1)) (vector-set! map 2 (vector-ref old 2))) "
                          "(gimp-image-set-colormap image 768 map)) "
                          "(plug-in-colormap-swap RUN-NONINTERACTIVE image drawable 0 255)";
                 },
                 10, 10, ""},
        GimpEdit{"MadeTransparent",
                 [](const auto&) {
                   return std::string(
                       "(gimp-layer-add-alpha drawable) (gimp-image-select-rectangle image "
                       "CHANNEL-OP-REPLACE 3 3 1 1) (gimp-drawable-edit-clear drawable) "
                       "(gimp-selection-none image)");
                 },
                 -1, -1, "1 pixel transparent or in colour 255, which only sprites may use"}),
    CaseName());

// A palette entry changed in an editor, as a world maker paints the palette
// picture: the build names the art drawn in the old colour, velmor-palette
// remap recolours it so the world builds again, each pixel keeping its
// entry, and the game shows the new colour where the tile lies.
struct PaletteEdit {
  const char* name;
  bool gimp;
  // Paints entry 10 (zeta's colour, pixel (10, 0) of the palette picture)
  // #0CCA0C.
  std::function<ToolResult(const fs::path& palette, const fs::path& scratch)> edit;
};

void PrintTo(const PaletteEdit& c, std::ostream* out) { *out << c.name; }

class BuildWorldAfterAPaletteEdit : public ::testing::TestWithParam<PaletteEdit> {};

TEST_P(BuildWorldAfterAPaletteEdit, RecoloursTheArtThroughRemapAndTheGameShowsIt) {
  const PaletteEdit& c = GetParam();
  const TempFolder scratch("world-palette");
  if (c.gimp) {
    if (const auto missing = GimpMissing(scratch.Path())) GTEST_SKIP() << *missing;
  }
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  // (40, 40) lies in row 2 of frst1, all zeta.
  const std::array<std::uint8_t, 3> old = SixBitPalette()[10];
  EXPECT_EQ(ShownColour(drive, 40, 40, scratch.Path()), (png::Rgba{old[0], old[1], old[2], 255}));
  const fs::path palette = sources.Folder() / "art" / "palette.png";
  const ToolResult edited = c.edit(palette, scratch.Path());
  ASSERT_EQ(edited.exitStatus, 0) << edited.err;
  const ToolResult refused = BuildWorld(sources.Folder(), drive, scratch.Path());
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("zeta.png: 256 pixels in 1 colour"), std::string::npos) << refused.err;

  const ToolResult remap = RunWorldTool(
      "velmor-palette", {"remap", (drive / "velmor" / "colors.pal").string(), palette.string(),
                         (sources.Folder() / "art" / "zeta.png").string()});
  ASSERT_EQ(remap.exitStatus, 0) << remap.err;
  const ToolResult rebuilt = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(rebuilt.exitStatus, 0) << rebuilt.err;
  EXPECT_EQ(png::ReadPngColours(sources.Folder() / "art" / "zeta.png").pixels[0],
            (png::Rgba{12, 202, 12, 255}));
  EXPECT_EQ(DosLines(drive / "velmor" / "colors.pal")[10], "0,3,50,3");
  EXPECT_EQ(static_cast<std::uint8_t>(ReadBytes(drive / "velmor" / "tiles" / "zeta.grh")[11]), 10);
  EXPECT_EQ(ShownColour(drive, 40, 40, scratch.Path()), (png::Rgba{12, 202, 12, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuildWorldAfterAPaletteEdit,
    ::testing::Values(PaletteEdit{"InImageMagick", false,
                                  [](const fs::path& palette, const fs::path&) {
                                    return Magick({palette.string(), "-fill", "#0CCA0C", "-draw",
                                                   "point 10,0", palette.string()});
                                  }},
                      PaletteEdit{"InGimp", true,
                                  [](const fs::path& palette, const fs::path& scratch) {
                                    return Gimp(
                                        GimpEditing(
                                            palette,
                                            "(gimp-drawable-set-pixel drawable 10 0 3 (vector "
                                            "12 202 12))"),
                                        scratch);
                                  }}),
    CaseName());

// --- Maps drawn in Tiled, kept in the sources ----------------------------------

// The real Tiled editor without a display; its settings go to `scratch`.
ToolResult Tiled(const std::vector<std::string>& args, const fs::path& scratch) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  return RunToolProgram("/usr/bin/tiled", args);
}

// frst1 exported from a built world into the sources as maps/frst1.tmj
// (the tileset beside it), its grid removed.
fs::path ExportFrst1IntoTheSources(const WorldSources& sources, const fs::path& drive,
                                   const fs::path& scratch) {
  EXPECT_EQ(BuildWorld(sources.Folder(), drive, scratch).exitStatus, 0);
  const fs::path tmj = sources.Folder() / "maps" / "frst1.tmj";
  const ToolResult exported =
      RunTool("velmor-tiled", {"export", drive.string(), "frst1", tmj.string()}, scratch);
  EXPECT_EQ(exported.exitStatus, 0) << exported.err;
  fs::remove(sources.Folder() / "maps" / "frst1.txt");
  return tmj;
}

// One world's maps share the tileset beside them: a tile appended to the
// world is said by the build to be missing from it, and exporting any of the
// maps again refreshes it, since every tile keeps its number.
TEST(BuildWorld, TilesetBesideTheMapsIsRefreshedAfterATileIsAppended) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  sources.Text("maps/cave1.txt", ReadBytes(sources.Folder() / "maps" / "frst1.txt"));
  const fs::path drive = scratch.Path() / "c";
  ExportFrst1IntoTheSources(sources, drive, scratch.Path());
  const fs::path cave = sources.Folder() / "maps" / "cave1.tmj";
  ASSERT_EQ(
      RunTool("velmor-tiled", {"export", drive.string(), "cave1", cave.string()}, scratch.Path())
          .exitStatus,
      0);
  fs::remove(sources.Folder() / "maps" / "cave1.txt");

  sources.Art("new.png", 50);
  sources.Text("tiles.txt", ReadBytes(sources.Folder() / "tiles.txt") + "4 n new.grh 0 new.png\n");
  const fs::path tileset = sources.Folder() / "maps" / "velmor-tiles.tsj";
  const ToolResult stale = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(stale.exitStatus, 0) << stale.err;
  EXPECT_NE(stale.err.find(tileset.string() +
                           ": warning: holds 3 tiles and tiles.txt lists 4, so Tiled offers other "
                           "tiles than the world's; refresh it after this build with velmor-tiled "
                           "export"),
            std::string::npos)
      << stale.err;

  const ToolResult refreshed = RunTool(
      "velmor-tiled",
      {"export", drive.string(), "frst1", (sources.Folder() / "maps" / "frst1.tmj").string()},
      scratch.Path());
  ASSERT_EQ(refreshed.exitStatus, 0) << refreshed.err;
  EXPECT_NE(ReadBytes(tileset).find("\"tilecount\": 4"), std::string::npos);
  const ToolResult fresh = BuildWorld(sources.Folder(), drive, scratch.Path());
  ASSERT_EQ(fresh.exitStatus, 0) << fresh.err;
  EXPECT_EQ(fresh.err.find("velmor-tiles.tsj"), std::string::npos) << fresh.err;
}

// The map as Tiled's own code writes it: a cell changed, as a world maker
// draws it, then opened and saved by the real Tiled. The builder takes the
// map from the sources, and so does every build after it.
TEST(BuildWorld, MapSavedByTiledInTheSourcesSurvivesEveryBuild) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  const fs::path tmj = ExportFrst1IntoTheSources(sources, drive, scratch.Path());
  std::vector<std::string> expected = DosLines(drive / "velmor" / "maps" / "frst1.map");
  std::string text = ReadBytes(tmj);
  // The map's first row reads "2, 1, 3, 1, 1, ..."; row 0, column 1 becomes tile 3.
  const std::size_t firstRow = text.find("2, 1, 3, 1");
  ASSERT_NE(firstRow, std::string::npos) << text;
  text.replace(firstRow, 4, "2, 3");
  WriteText(tmj, text);
  expected[1] = "3";

  const fs::path saved = sources.Folder() / "maps" / "saved.tmj";
  const ToolResult tiled =
      Tiled({"--export-map", "json", tmj.string(), saved.string()}, scratch.Path());
  ASSERT_EQ(tiled.exitStatus, 0) << tiled.err;
  ASSERT_NE(ReadBytes(saved), ReadBytes(tmj));  // Tiled's own layout
  fs::rename(saved, tmj);

  // Tiled counts the tileset's tiles from its picture: exactly the catalogue.
  const fs::path tileset = scratch.Path() / "tileset.tsj";
  ASSERT_EQ(Tiled({"--export-tileset", "json",
                   (sources.Folder() / "maps" / "velmor-tiles.tsj").string(), tileset.string()},
                  scratch.Path())
                .exitStatus,
            0);
  EXPECT_NE(ReadBytes(tileset).find("\"tilecount\":3"), std::string::npos) << ReadBytes(tileset);

  for (int build = 0; build < 2; ++build) {
    const ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(DosLines(drive / "velmor" / "maps" / "frst1.map"), expected) << "build " << build;
  }
}

struct BrokenTiledSource {
  const char* name;
  const char* change;  // the exported map's text "2, 1, 3, 1" becomes this
  bool keepGrid;       // maps/frst1.txt stays beside the .tmj
  const char* message;
  const char* layer = nullptr;  // a layer put beside the tile layer (JSON)
};

void PrintTo(const BrokenTiledSource& c, std::ostream* out) { *out << c.name; }

class BuildWorldRefusesATiledMap : public ::testing::TestWithParam<BrokenTiledSource> {};

TEST_P(BuildWorldRefusesATiledMap, NamingTheFileAndTheCell) {
  const BrokenTiledSource& c = GetParam();
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  const std::string grid = ReadBytes(sources.Folder() / "maps" / "frst1.txt");
  const fs::path tmj = ExportFrst1IntoTheSources(sources, drive, scratch.Path());
  if (c.keepGrid) WriteText(sources.Folder() / "maps" / "frst1.txt", grid);
  std::string text = ReadBytes(tmj);
  text.replace(text.find("2, 1, 3, 1"), 10, c.change);
  if (c.layer != nullptr) {
    nlohmann::json map = nlohmann::json::parse(text);
    map["layers"].push_back(nlohmann::json::parse(c.layer));
    text = map.dump(1);
  }
  WriteText(tmj, text);
  const ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find(tmj.string() + ": " + c.message), std::string::npos) << run.err;
  EXPECT_EQ(DosLines(drive / "velmor" / "boundary.lst").size(), 3u);  // the last good build
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuildWorldRefusesATiledMap,
    ::testing::Values(
        BrokenTiledSource{"BesideItsGrid", "2, 1, 3, 1", true,
                          "maps/frst1.txt describes the same map; keep one of the two"},
        BrokenTiledSource{"TileBeyondTheCatalogue", "2, 1, 3, 4", false,
                          "the cell at row 0, column 3 holds tile 4, but tiles.txt lists 3 tiles"},
        // Drawn in Tiled but held by no game file: never dropped without a word.
        BrokenTiledSource{"ObjectLayer", "2, 1, 3, 1", false,
                          "the layer \"portals\", an object layer, which the builder cannot use",
                          R"({"type": "objectgroup", "name": "portals", "objects": []})"},
        BrokenTiledSource{"ImageLayer", "2, 1, 3, 1", false,
                          "the layer \"backdrop\", an image layer, which the builder cannot use",
                          R"({"type": "imagelayer", "name": "backdrop", "image": "sky.png"})"},
        BrokenTiledSource{"EmptyCell", "2, 0, 3, 1", false,
                          "the cell at row 0, column 1 is empty; the game has no tile 0"}),
    CaseName());

// --- velmor-build-world --watch ------------------------------------------------

// Waits, looking every 50 ms, for `done` (at most a minute: the watcher is
// slow only on a loaded machine, and the test measures no time).
bool WaitFor(const std::function<bool()>& done) {
  for (int look = 0; look < 1200; ++look) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(BuildWorld, WatchBuildsAgainReplacingOnlyWhatChanged) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  const fs::path game = drive / "velmor";
  const fs::path log = scratch.Path() / "watch.log";
  ToolInBackground watcher(std::string(VELMOR_TOOLS_DIR) + "/velmor-build-world",
                           {sources.Folder().string(), drive.string(), "--watch"}, log);
  auto firstCell = [&] {
    const std::vector<std::string> lines = DosLines(game / "maps" / "frst1.map");
    return lines.empty() ? std::string() : lines[0];
  };
  auto inode = [](const fs::path& file) {
    struct stat facts {};
    return stat(file.c_str(), &facts) == 0 ? facts.st_ino : 0;
  };

  EXPECT_TRUE(WaitFor([&] { return fs::exists(game / "maps" / "frst1.map"); })) << ReadBytes(log);
  EXPECT_EQ(firstCell(), "2");
  const auto tile = inode(game / "tiles" / "zeta.grh");
  const auto portals = inode(game / "portal.dat");
  std::string rows = ReadBytes(sources.Folder() / "maps" / "frst1.txt");
  rows[0] = ':';
  sources.Text("maps/frst1.txt", rows);
  EXPECT_TRUE(WaitFor([&] { return firstCell() == "3"; })) << ReadBytes(log);
  // The build's last word, for a window on the drive (hosts/linux/watch).
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(drive / "velmor.built") == "build 2\n"; }))
      << ReadBytes(drive / "velmor.built");
  EXPECT_EQ(inode(game / "tiles" / "zeta.grh"), tile);  // not written again
  EXPECT_EQ(inode(game / "portal.dat"), portals);

  // A fault only the checker's checks see is refused too.
  sources.Text("portal.dat", "//frst1\n0\n5\nfrst9\nMOVETO01051\n\\\\\n");
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log).find("names no map") != std::string::npos; }))
      << ReadBytes(log);
  EXPECT_EQ(DosLines(game / "portal.dat"), (std::vector<std::string>{"//frst1", "\\\\"}));
  sources.Text("portal.dat", "//frst1\n\\\\\n");

  // A pipe in a source's place is refused, not waited on: the watcher goes on.
  const std::string speech = ReadBytes(sources.Folder() / "speech.dat");
  fs::remove(sources.Folder() / "speech.dat");
  ASSERT_EQ(mkfifo((sources.Folder() / "speech.dat").c_str(), 0600), 0);
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log).find("a named pipe") != std::string::npos; }))
      << ReadBytes(log);
  fs::remove(sources.Folder() / "speech.dat");
  sources.Text("speech.dat", speech);

  // A broken source keeps the last good world, and the watcher goes on.
  sources.Text("tiles.txt", "1 . zeta.grh 0 zeta.png\n3 # alpha.grh 1 alpha.png\n");
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log).find("tiles.txt:2") != std::string::npos; }))
      << ReadBytes(log);
  EXPECT_EQ(firstCell(), "3");
  EXPECT_NE(ReadBytes(log).find("the game directory is as it was"), std::string::npos);

  EXPECT_EQ(watcher.Stop(), 0);
}

// A BrokenSource's text for a file taken out of the sources.
constexpr const char* kRemoved = "(removed)";

struct BrokenSource {
  const char* name;
  const char* file;     // relative to the sources
  const char* text;     // its new content; empty: an art PNG using colour 255
  const char* message;  // part of the error
};

void PrintTo(const BrokenSource& c, std::ostream* out) { *out << c.name; }

class BuildWorldRefuses : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(BuildWorldRefuses, NamingTheFileAndKeepingTheLastGoodBuild) {
  const BrokenSource& c = GetParam();
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  if (std::string(c.file) == "art/font00/q_.png" || std::string(c.text) == kRemoved) {
    fs::remove(sources.Folder() / c.file);
  } else if (std::string(c.file) == "art/ui/diagbox.png") {
    sources.Picture("ui/diagbox.png", 320, 71, 0);
  } else if (std::string(c.text).empty()) {
    sources.Art("alpha.png", 255);
  } else {
    sources.Text(c.file, c.text);
  }
  ToolResult run = BuildWorld(sources.Folder(), drive, scratch.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(DosLines(drive / "velmor" / "boundary.lst").size(), 3u);
  EXPECT_FALSE(fs::exists(drive / "velmor.part"));
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuildWorldRefuses,
    ::testing::Values(
        BrokenSource{"TileListEmpty", "tiles.txt", "# number symbol file blocks art\n",
                     "tiles.txt: lists no tile"},
        BrokenSource{"TiledMapInXmlForm", "maps/mud1.tmx", "<?xml version=\"1.0\"?>\n<map/>\n",
                     "Tiled's XML form, which the builder does not read; save it as maps/mud1.tmj"},
        BrokenSource{"TileLineShortOfAField", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 # alpha.grh alpha.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: expected five fields: number symbol file blocks art"},
        BrokenSource{"TileSymbolTwice", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 . alpha.grh 1 alpha.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: symbol '.' is already used by another tile"},
        BrokenSource{"TileFileInCapitals", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 # Alpha.grh 1 alpha.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: 'Alpha.grh' is not a lower-case DOS file name ending in .grh"},
        BrokenSource{"TileFileTwice", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 # zeta.grh 1 alpha.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: file zeta.grh is already another tile"},
        BrokenSource{"TileBlockingMarkOfTwo", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 # alpha.grh 2 alpha.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: blocks must be 0 or 1"},
        BrokenSource{"TileArtCutShort", "art/alpha.png", "\x89PNG\r\n\x1a\n",
                     "alpha.png: the file ends before its picture does: it is cut short"},
        BrokenSource{"PaletteMissing", "art/palette.png", kRemoved,
                     "palette.png: missing (it holds the world's colours)"},
        BrokenSource{"HeroSpriteMissing", "art/chars/ashlt.png", kRemoved,
                     "ashlt.png: missing; the hero is drawn from it"},
        BrokenSource{"FirstMapMissing", "maps/frst1.txt", kRemoved,
                     "frst1.txt: missing; the game starts on frst1"},
        BrokenSource{"MapNameInCapitals", "maps/Mud1.txt",
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n",
                     "Mud1.txt: a map name is 1 to 8 characters of a-z, 0-9, _ or -"},
        BrokenSource{"MapRowOfTwentyOneSymbols", "maps/frst1.txt",
                     "....................\n....................\n....................\n"
                     ".....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n",
                     "frst1.txt:4: row has 21 symbols, not 20"},
        BrokenSource{"TileOutOfOrder", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n3 # alpha.grh 1 alpha.png\n", "tiles.txt:2"},
        BrokenSource{"UnknownMapSymbol", "maps/frst1.txt",
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "......X.............\n....................\n....................\n"
                     "....................\n....................\n....................\n",
                     "frst1.txt:7"},
        BrokenSource{"MapOfElevenRows", "maps/frst1.txt",
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "....................\n....................\n....................\n"
                     "....................\n....................\n",
                     "11 lines"},
        BrokenSource{"TileShowingTransparentColour", "art/alpha.png", "",
                     "256 pixels transparent or in colour 255, which only sprites may use"},
        BrokenSource{"GlyphMissing", "art/font00/q_.png", "", "missing"},
        // Drawn at (0, 130), 71 rows would reach pixel row 200.
        BrokenSource{"DialogueBoxTallerThanTheScreenBelowRow130", "art/ui/diagbox.png", "",
                     "would not fit"},
        BrokenSource{"DialogueLineOfFortyColumns", "speech.dat",
                     "//Hello\nThis line holds forty characters, truly.\n///\n", "speech.dat:2"},
        // What the game would trip over later, found by the checker's checks.
        BrokenSource{"PortalToAMapThatIsNot", "portal.dat",
                     "//frst1\n0\n5\nfrst9\nMOVETO01051\n\\\\\n",
                     "portal.dat:4: error: the portal at row 0, column 5 of frst1 leads to "
                     "\"frst9\", which names no map"},
        BrokenSource{"PortalSectionMissing", "portal.dat", "//frst2\n\\\\\n",
                     "portal.dat: error: there is no section \"//frst1\""},
        BrokenSource{"PortalSectionUnended", "portal.dat", "//frst1\n",
                     "portal.dat:1: error: the section \"//frst1\" has no end line"},
        BrokenSource{"SpeechLabelMissing", "speech.dat", "//NotProgrammed\nNot yet.\n///\n",
                     "speech.dat: error: there is no section //ConfirmQuit"},
        BrokenSource{"SpeechSectionUnended", "speech.dat",
                     "//NotProgrammed\nNot yet.\n///\n//ConfirmQuit\nQuit?\n",
                     "error: the section //ConfirmQuit has no end line"},
        BrokenSource{"EncounterSectionShortOfMonsters", "rndbattl.dat",
                     "//frst1\n2\n10\nWolf\nGW\n5\n3\n",
                     "rndbattl.dat:1: error: the section of frst1 counts 2 monsters but only 1"},
        BrokenSource{"WorldSettingMistyped", "world.txt", "story nope\n",
                     "world.txt:1: not a setting of world.txt"},
        BrokenSource{"ArtOfATileMissing", "tiles.txt",
                     "1 . zeta.grh 0 zeta.png\n2 # alpha.grh 1 gone.png\n3 : mid.grh 0 mid.png\n",
                     "tiles.txt:2: the art of tile 2, "},
        BrokenSource{"TileListMissing", "tiles.txt", kRemoved,
                     "tiles.txt: missing; a world's sources list their tiles in it"},
        // Named by the checker's checks, as the game would meet them.
        BrokenSource{"WalkDatMissing", "walk.dat", kRemoved,
                     "walk.dat: error: the file is missing; the game reads it at its start"},
        BrokenSource{"EncountersMissing", "rndbattl.dat", kRemoved,
                     "rndbattl.dat: error: the file is missing; the game reads it at every map"}),
    CaseName());

// A copy that kept no dates (git, cp, many archivers) numbers the tiles in
// whatever order the copy left: the checker says so from the tile order the
// builder wrote down, and --fix-dates puts the dates back.
TEST(BuildWorld, ACopyWithoutDatesIsReportedAndItsDatesPutBack) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  ASSERT_EQ(BuildWorld(sources.Folder(), scratch.Path() / "c", scratch.Path()).exitStatus, 0);
  const fs::path copy = scratch.Path() / "copy";
  fs::copy(scratch.Path() / "c", copy, fs::copy_options::recursive);
  // Dated as an archiver that stores no dates might leave them: in reverse.
  const auto now = fs::file_time_type::clock::now();
  int age = 0;
  for (const char* tile : {"mid.grh", "alpha.grh", "zeta.grh"}) {
    fs::last_write_time(copy / "velmor" / "tiles" / tile, now + std::chrono::seconds(age++));
  }
  auto errors = [&] {
    const ToolResult check = RunWorldTool("velmor-check", {copy.string(), "--json"});
    const nlohmann::json report = nlohmann::json::parse(check.out, nullptr, false);
    nlohmann::json found = nlohmann::json::array();
    for (const auto& finding : report["findings"]) {
      if (finding["severity"] == "error") found.push_back(finding);
    }
    return found;
  };
  const nlohmann::json scrambled = errors();
  ASSERT_EQ(scrambled.size(), 1u) << scrambled.dump(2);
  EXPECT_EQ(scrambled[0]["file"], "tileord.txt");
  EXPECT_EQ(scrambled[0]["line"], 4);  // after three comment lines, tile 1
  const std::string message = scrambled[0]["message"];
  EXPECT_NE(message.find("tile 1 is zeta.grh, but the tiles' dates in tiles\\ make mid.grh tile 1"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("velmor-build-world --fix-dates"), std::string::npos) << message;

  const ToolResult fix = RunWorldTool("velmor-build-world", {"--fix-dates", copy.string()});
  ASSERT_EQ(fix.exitStatus, 0) << fix.err;
  EXPECT_EQ(errors(), nlohmann::json::array());
  EXPECT_EQ(ReadBytes(copy / "velmor" / "tiles" / "zeta.grh"),
            ReadBytes(scratch.Path() / "c" / "velmor" / "tiles" / "zeta.grh"));
  for (const char* tile : {"zeta.grh", "alpha.grh", "mid.grh"}) {
    EXPECT_EQ(fs::last_write_time(copy / "velmor" / "tiles" / tile),
              fs::last_write_time(scratch.Path() / "c" / "velmor" / "tiles" / tile))
        << tile;
  }
}

// A tile file lost from a built world renumbers every tile after it; the
// tile order the builder wrote down names it, in place of the count of
// blocking marks it upsets.
TEST(BuildWorld, ATileFileLostIsNamedByTheChecker) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  fs::remove(drive / "velmor" / "tiles" / "alpha.grh");
  const ToolResult check = RunWorldTool("velmor-check", {drive.string()});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out.substr(0, check.out.find('\n')),
            (drive / "velmor" / "tiles" / "alpha.grh").string() +
                ": error: tile 2 (tileord.txt, line 5) is missing, so every tile after it takes "
                "the number before its own and every map shows the wrong tiles")
      << check.out;
  EXPECT_EQ(check.out.find("boundary.lst"), std::string::npos) << check.out;
}

// A tile order that names a file twice (edited by hand) no longer says
// which tile is which: the checker and --fix-dates refuse it, naming the line.
TEST(BuildWorld, ATileOrderNamingAFileTwiceIsRefused) {
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  const fs::path order = drive / "velmor" / "tileord.txt";
  std::string text = ReadBytes(order);
  text.replace(text.find("alpha.grh"), 9, "zeta.grh");
  WriteText(order, text);
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"velmor-check", drive.string()},
        std::vector<std::string>{"velmor-build-world", "--fix-dates", drive.string()}}) {
    const ToolResult refused = RunWorldTool(run[0], {run.begin() + 1, run.end()});
    EXPECT_EQ(refused.exitStatus, 1) << run[0];
    EXPECT_EQ(refused.err, run[0] + ": " + order.string() +
                               ":5: zeta.grh is named twice; the tile order is lost, build the "
                               "world again\n");
  }
}

// A tile re-saved or touched in a built world is the newest and the game
// numbers it last; a tile file put in by hand is numbered too. Each is named
// as the file it is, in place of the order it upsets.
struct TileFileChanged {
  const char* name;
  std::function<void(const fs::path& game)> change;
  const char* file;
  const char* message;
};

void PrintTo(const TileFileChanged& c, std::ostream* out) { *out << c.name; }

class BuiltWorldWithATileFileChanged : public ::testing::TestWithParam<TileFileChanged> {};

TEST_P(BuiltWorldWithATileFileChanged, IsToldWhichFileItIs) {
  const TileFileChanged& c = GetParam();
  const TempFolder scratch("world-build");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  c.change(drive / "velmor");
  const ToolResult check = RunWorldTool("velmor-check", {drive.string()});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out.substr(0, check.out.find('\n')),
            (drive / "velmor" / c.file).string() + ": error: " +
                std::regex_replace(c.message, std::regex("GAME"), (drive / "velmor").string()))
      << check.out;
  EXPECT_NE(check.out.find("1 error, 0 warnings"), std::string::npos) << check.out;
}

INSTANTIATE_TEST_SUITE_P(
    BuildWorld, BuiltWorldWithATileFileChanged,
    ::testing::Values(
        TileFileChanged{"Touched",
                        [](const fs::path& game) {
                          fs::last_write_time(game / "tiles" / "zeta.grh",
                                              fs::file_time_type::clock::now());
                        },
                        "tiles/zeta.grh",
                        "tile 1 (tileord.txt, line 4) has a newer date than every other tile, as a "
                        "file changed after the build has, so the game numbers it 3, the last, and "
                        "the tiles after it one lower: every map shows the wrong tiles. "
                        "velmor-build-world --fix-dates GAME puts the dates back (or build the "
                        "world again)"},
        TileFileChanged{"PutInByHand",
                        [](const fs::path& game) {
                          fs::copy_file(game / "tiles" / "mid.grh", game / "tiles" / "new.grh");
                        },
                        "tiles/new.grh",
                        "no tile of the built world (tileord.txt names 3), but the game lists it "
                        "and numbers it tile 4; add its art to tiles.txt of the sources and build "
                        "the world again, or remove it"},
        // Dated older than the built tiles (copied in with its date kept), it
        // is tile 1 and every built tile moves up one.
        TileFileChanged{"PutInByHandWithAnOlderDate",
                        [](const fs::path& game) {
                          fs::copy_file(game / "tiles" / "mid.grh", game / "tiles" / "old.grh");
                          fs::last_write_time(game / "tiles" / "old.grh",
                                              fs::last_write_time(game / "tiles" / "zeta.grh") -
                                                  std::chrono::hours(1));
                        },
                        "tileord.txt:4",
                        "tile 1 is zeta.grh, but the game numbers old.grh as tile 1, a file this "
                        "list does not name; build the world again"}),
    CaseName());

// --- velmor-pack-world ---------------------------------------------------------

// The names a zip holds, as unzip lists them.
std::set<std::string> ZipEntries(const fs::path& zip) {
  const ToolResult listed = RunToolProgram("/usr/bin/unzip", {"-Z1", zip.string()});
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  std::set<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) names.insert(line);
  return names;
}

// The same short walk on a drive, headless: its state dump and its screen.
std::pair<nlohmann::json, std::vector<std::uint8_t>> Walk(const fs::path& drive,
                                                          const fs::path& scratch) {
  const fs::path keys = scratch / "walk.keys";
  WriteText(keys, "right right down down left\n");
  const std::string tag = drive.parent_path().filename().string() + drive.filename().string();
  const fs::path dump = scratch / (tag + ".json");
  const fs::path screen = scratch / (tag + ".png");
  const RunResult run =
      RunProgram({"--headless", "--keys", keys.string(), "--drive-c", drive.string(),
                  "--dump-state", dump.string(), "--screenshot", screen.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  if (!fs::exists(dump) || !fs::exists(screen)) return {};
  return {nlohmann::json::parse(ReadBytes(dump))["state"], png::ReadIndexedPng(screen).pixels};
}

// A built world, after a game was played on it, packed for players: the
// zip the page reads and the folder for the desktop hold the world without
// the files the run left, keep every date, and play the same.
TEST(PackWorld, GivesThePageAZipAndTheDesktopAFolderThatPlayAlike) {
  const TempFolder scratch("pack-world");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  const fs::path game = drive / "velmor";
  const auto played = Walk(drive, scratch.Path());
  ASSERT_FALSE(played.second.empty());
  for (const char* left : {"passtuff.tmp", "passback.tmp", "hero.rec", ".velmor-99999-1.tmp"}) {
    WriteText(game / left, "left by a run\n");
  }
  ASSERT_TRUE(fs::exists(game / "tile.lst"));  // the game's own listing, from the walk

  const fs::path out = scratch.Path() / "share";
  const ToolResult pack = RunWorldTool("velmor-pack-world", {drive.string(), out.string()});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;

  std::set<std::string> expected = {"velmor/"};
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    if (name == "tile.lst" || name == "passtuff.tmp" || name == "passback.tmp" ||
        name == "hero.rec" || name.starts_with(".velmor-"))
      continue;
    expected.insert("velmor/" + fs::relative(entry.path(), game).generic_string() +
                    (entry.is_directory() ? "/" : ""));
  }
  EXPECT_EQ(ZipEntries(out / "world.zip"), expected);
  const ToolResult launcher =
      RunToolProgram("/usr/bin/unzip", {"-p", (out / "world.zip").string(), "velmor/battle.exe"});
  EXPECT_EQ(launcher.out, "The battle program: on the web page its code is part of the page.\r\n");

  const fs::path folder = out / "drive_c" / "velmor";
  EXPECT_FALSE(fs::exists(folder / "tile.lst"));
  EXPECT_FALSE(fs::exists(folder / "hero.rec"));
  EXPECT_EQ(ReadBytes(folder / "battle.exe"), ReadBytes(game / "battle.exe"));
  EXPECT_TRUE(fs::exists(folder / "tileord.txt"));

  // Unpacked as the page unpacks it, dates and all, the zip plays as the
  // folder does, and both as the world played before it was packed.
  const fs::path page = scratch.Path() / "page";
  ASSERT_EQ(
      RunToolProgram("/usr/bin/unzip", {"-q", (out / "world.zip").string(), "-d", page.string()})
          .exitStatus,
      0);
  for (const char* tile : {"zeta.grh", "alpha.grh", "mid.grh"}) {
    EXPECT_EQ(fs::last_write_time(page / "velmor" / "tiles" / tile),
              fs::last_write_time(game / "tiles" / tile))
        << tile;
  }
  EXPECT_EQ(Walk(out / "drive_c", scratch.Path()), played);
  EXPECT_EQ(Walk(page, scratch.Path()), played);
}

TEST(PackWorld, RefusesAWorldWithErrorsAndPacksNothing) {
  const TempFolder scratch("pack-world");
  WorldSources sources(scratch.Path() / "src");
  const fs::path drive = scratch.Path() / "c";
  ASSERT_EQ(BuildWorld(sources.Folder(), drive, scratch.Path()).exitStatus, 0);
  fs::remove(drive / "velmor" / "speech.dat");
  const fs::path out = scratch.Path() / "share";
  const ToolResult pack = RunWorldTool("velmor-pack-world", {drive.string(), out.string()});
  EXPECT_EQ(pack.exitStatus, 1);
  EXPECT_NE(pack.err.find("speech.dat: error: the file is missing"), std::string::npos) << pack.err;
  EXPECT_NE(pack.err.find("nothing was packed"), std::string::npos) << pack.err;
  EXPECT_FALSE(fs::exists(out));
}

// --- Inputs that are not plain files -------------------------------------------

// A tool given a named pipe for one of its inputs. `fifo` is made a pipe after
// `prepare` has laid out what else the run needs; the tool must say so of it
// and end, where once it waited for ever for a writer.
struct PipeInput {
  const char* name;
  const char* fifo;  // relative to the scratch folder
  std::function<std::vector<std::string>(const fs::path& scratch)> prepare;  // the tool's arguments
};

void PrintTo(const PipeInput& c, std::ostream* out) { *out << c.name; }

class ToolGivenAPipe : public ::testing::TestWithParam<PipeInput> {};

TEST_P(ToolGivenAPipe, RefusesItNamingTheFile) {
  const PipeInput& c = GetParam();
  const TempFolder scratch("pipe-input");
  std::vector<std::string> args = c.prepare(scratch.Path());
  const fs::path fifo = scratch.Path() / c.fifo;
  fs::remove(fifo);
  fs::create_directories(fifo.parent_path());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string tool = args.front();
  args.erase(args.begin());
  const ToolResult run = RunWorldTool(tool, args);
  ASSERT_FALSE(run.timedOut) << "the tool waited on the pipe";
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_NE(run.err.find(fifo.string() + ": a named pipe, not a plain file"), std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Nothing written: no output file, no game directory (the builder may have
  // made the drive's folder).
  EXPECT_TRUE(!fs::exists(scratch.Path() / "out") || fs::is_empty(scratch.Path() / "out"));
}

std::vector<std::string> WithSources(const fs::path& scratch, std::vector<std::string> args) {
  WorldSources sources(scratch / "src");
  return args;
}

std::vector<std::string> WithBuiltWorld(const fs::path& scratch, std::vector<std::string> args) {
  WorldSources sources(scratch / "src");
  EXPECT_EQ(BuildWorld(sources.Folder(), scratch / "c", scratch).exitStatus, 0);
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTool, ToolGivenAPipe,
    ::testing::Values(
        PipeInput{"Png2GrhPicture", "in.png",
                  [](const fs::path& s) {
                    return std::vector<std::string>{"velmor-png2grh", (s / "in.png").string(),
                                                    (s / "out").string()};
                  }},
        PipeInput{"Png2GrhPalette", "colors.pal",
                  [](const fs::path& s) {
                    png::WriteIndexedPng(s / "in.png", Image(4, 4, 1));
                    return std::vector<std::string>{"velmor-png2grh", (s / "in.png").string(),
                                                    (s / "out").string(), "--palette",
                                                    (s / "colors.pal").string()};
                  }},
        PipeInput{"Grh2Png", "in.grh",
                  [](const fs::path& s) {
                    return std::vector<std::string>{"velmor-grh2png", (s / "in.grh").string(),
                                                    (s / "out").string()};
                  }},
        PipeInput{"PaletteFromPng", "strip.png",
                  [](const fs::path& s) {
                    return std::vector<std::string>{"velmor-palette", "from-png",
                                                    (s / "strip.png").string(),
                                                    (s / "out").string()};
                  }},
        PipeInput{"PaletteStrip", "colors.pal",
                  [](const fs::path& s) {
                    return std::vector<std::string>{"velmor-palette", "strip",
                                                    (s / "colors.pal").string(),
                                                    (s / "out").string()};
                  }},
        PipeInput{"TiledImport", "in.tmj",
                  [](const fs::path& s) {
                    return std::vector<std::string>{"velmor-tiled", "import",
                                                    (s / "in.tmj").string(), (s / "out").string()};
                  }},
        PipeInput{"BuildWorldTileList", "src/tiles.txt",
                  [](const fs::path& s) {
                    return WithSources(
                        s, {"velmor-build-world", (s / "src").string(), (s / "out").string()});
                  }},
        PipeInput{"BuildWorldTileArt", "src/art/alpha.png",
                  [](const fs::path& s) {
                    return WithSources(
                        s, {"velmor-build-world", (s / "src").string(), (s / "out").string()});
                  }},
        PipeInput{"BuildWorldSpeech", "src/speech.dat",
                  [](const fs::path& s) {
                    return WithSources(
                        s, {"velmor-build-world", (s / "src").string(), (s / "out").string()});
                  }},
        PipeInput{"CheckSources", "src/tiles.txt",
                  [](const fs::path& s) {
                    return WithBuiltWorld(
                        s, {"velmor-check", (s / "c").string(), "--sources", (s / "src").string()});
                  }}),
    CaseName());

// --- The bundled world --------------------------------------------------------

class BundledWorld : public ::testing::Test {
 protected:
  fs::path game = fs::path(VELMOR_BUNDLED_DRIVE) / "velmor";

  // Tile numbers of a map, cell r * 20 + c.
  std::vector<int> Cells(const std::string& map) const {
    std::vector<int> cells;
    for (const std::string& line : DosLines(game / "maps" / (map + ".map"))) {
      cells.push_back(std::stoi(line));
    }
    return cells;
  }
  bool Walkable(const std::string& map, int row, int column) const {
    const std::vector<int> cells = Cells(map);
    const std::vector<std::string> marks = DosLines(game / "boundary.lst");
    const int tile = cells.at(static_cast<std::size_t>(row * 20 + column));
    return marks.at(static_cast<std::size_t>(tile - 1)) != "1";
  }
};

TEST_F(BundledWorld, StartsOnAWalkableCellOfFrst1) {
  ASSERT_TRUE(fs::exists(game / "maps" / "frst1.map"));
  EXPECT_TRUE(Walkable("frst1", 6, 9));
}

// The world checker holds the world's design rules (portals that lead on,
// back and onto cells the hero can stand on), and the bundled world keeps
// every one.
TEST_F(BundledWorld, GivesTheWorldCheckerNothingToSay) {
  const ToolResult run = RunTool("velmor-check", {VELMOR_BUNDLED_DRIVE}, game);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "0 errors, 0 warnings\n");
}

// Every map of maps\ can be reached from frst1, the portals read by the
// game's own reader.
TEST_F(BundledWorld, EveryMapIsReachableFromFrst1) {
  TestFrontend frontend;
  machine::StartMachine({game}, frontend);
  ResetGameState();
  std::set<std::string> seen = {"FRST1"};
  std::vector<std::string> todo = {"frst1"};
  while (!todo.empty()) {
    state.currentMap = todo.back();
    todo.pop_back();
    LoadPortals();
    for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) {
      const std::string target = PortalAt(s).target;
      if (seen.insert(UpperCase(target)).second) todo.push_back(target);
    }
  }
  machine::CloseAllFiles();
  for (const auto& entry : fs::directory_iterator(game / "maps")) {
    EXPECT_TRUE(seen.contains(UpperCase(entry.path().stem().string()))) << entry.path();
  }
  EXPECT_GE(seen.size(), 13u);
}

// The cells the story names: what stands there, and where the hero stands
// to press Enter in front of it. The axe lies on a heap of stones the hero
// cannot step on, so his sprite never hides it.
struct StoryCell {
  velmor::StoryPlace place;
  bool blocks;  // the cell's own tile
  int fromRow;  // a walkable neighbour
  int fromColumn;
};

TEST_F(BundledWorld, StoryCellsStandWhereTheEventsLookForThem) {
  const std::vector<StoryCell> cells = {
      {kFrst2Obstacle, true, 9, 13},  {kMud2Obstacle, true, 5, 12},  {kAxePlace, true, 4, 3},
      {kDeadGuysBook, true, 1, 17},   {kMazePassage, true, 8, 10},   {kAguaSign, true, 9, 3},
      {kLake, true, 5, 14},           {kHermitSigns[0], true, 5, 4}, {kHermitSigns[1], true, 5, 8},
      {kHermitSigns[2], true, 5, 12}, {kHermitSigns[3], true, 5, 16}};
  ASSERT_EQ(cells.size(), kStoryPlaces.size());
  for (const StoryCell& cell : cells) {
    const StoryPlace& place = cell.place;
    const std::string where = std::string(place.what);
    EXPECT_EQ(!Walkable(place.map, place.row, place.column), cell.blocks) << where;
    EXPECT_TRUE(Walkable(place.map, cell.fromRow, cell.fromColumn)) << where;
  }
  // The pictures drawn over the cut obstacles are what they become, so the
  // hero walks on them.
  const std::vector<std::string> marks = DosLines(game / "boundary.lst");
  for (const StoryPlace& place : kOverlaidPlaces) {
    ASSERT_GE(marks.size(), static_cast<std::size_t>(place.tile)) << place.what;
    if (place.tileWhileSet) {
      EXPECT_EQ(marks[place.tile - 1], "0") << place.what;
    }
  }
}

TEST_F(BundledWorld, SpeechHoldsEveryLabelTheProgramPasses) {
  const std::vector<std::string> lines = DosLines(game / "speech.dat");
  for (const char* label :
       {"NotProgrammed", "ConfirmQuit", "CantPassYet", "DeadGuysBook", "AguaSign",
        "UndergroundLake", "GotAxe", "Scram1", "Scram2", "Scram3", "Scram4", "CHOP"}) {
    const auto header = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return EqualsWhenUpperCased(line, SectionHeader(label));
    });
    ASSERT_NE(header, lines.end()) << label;
    EXPECT_NE(std::find(header, lines.end(), "///"), lines.end()) << label << " has no end";
  }
}

// Every page of every section fits the box: lines within its 38 columns,
// and no section of whole pages, which would show one more, empty, page.
TEST_F(BundledWorld, SpeechPagesFitTheBox) {
  const std::vector<std::string> lines = DosLines(game / "speech.dat");
  std::string label;
  int count = 0;
  for (const std::string& line : lines) {
    if (label.empty()) {
      if (line.starts_with("//")) label = line.substr(2);
      count = 0;
      continue;
    }
    if (line == "///") {
      EXPECT_NE(count % 6, 0) << label << " ends on an empty page";
      label.clear();
      continue;
    }
    ++count;
    EXPECT_LE(line.size(), 38u) << label << ": " << line;
  }
}

// The sections of rndbattl.dat, read by the game's own readers.
TEST_F(BundledWorld, EncountersOnlyInTheWild) {
  const std::vector<std::string> lines = DosLines(game / "rndbattl.dat");
  std::set<std::string> wild;
  for (const auto& entry : fs::directory_iterator(game / "maps")) {
    const std::string map = entry.path().stem().string();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!OpensEncountersOf(lines[i], map)) continue;
      wild.insert(map);
      std::size_t at = i + 1;
      const NextLine next = [&]() -> std::string {
        if (at < lines.size()) return lines[at++];
        ADD_FAILURE() << map << ": the section runs past the end of the file";
        return "";
      };
      Number kinds = 0;
      Number rate = 0;
      ReadEncounterCounts(next, kinds, rate);
      EXPECT_GE(kinds, 1) << map;
      EXPECT_TRUE(rate >= 5 && rate <= 20) << map << " rate " << rate;
      for (int k = 0; k < kinds; ++k) {
        MonsterRecord monster;
        ReadMonster(next, monster);
        EXPECT_EQ(monster.code.size(), 2u) << map << ": code " << monster.code;
        EXPECT_GT(ParseNumber(monster.stat1), 0) << map;
        EXPECT_GT(monster.stat2, 0) << map;
        // The fight shows the name in a panel of ten glyphs, and the
        // monster's picture by its code.
        EXPECT_LE(monster.name.size(), 10u) << map << ": " << monster.name;
        const std::string picture = battle::BattlePictureFile(monster.code);
        EXPECT_TRUE(fs::exists(game / battle::kBattleFolder / picture)) << map << ": " << picture;
      }
      const std::string backdrop = battle::BattlePictureFile(battle::BackdropRegion(map));
      EXPECT_TRUE(fs::exists(game / battle::kBattleFolder / backdrop)) << map << ": no backdrop";
    }
  }
  EXPECT_FALSE(wild.contains("cottage"));
  EXPECT_FALSE(wild.contains("hdt1top"));
  for (const char* map : {"frst2", "mud1", "maze1", "ug3"}) EXPECT_TRUE(wild.contains(map)) << map;
}

}  // namespace
}  // namespace velmor::test
