// The window as a desktop game needs it: full screen and back, the sharp
// scaling's even rows, F12's word in the title and the player's settings,
// on a bare virtual X server; its first size and its smallest size under a
// real window manager (openbox), which frames the window as a desktop does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/host/keys.h"
#include "tests/e2e/window_session.h"
#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/ppm_file.h"

namespace velmor::test {
namespace {

class WindowOnXvfb : public WithVirtualDisplay<testing::Test> {};

// The two ways the picture reaches the screen: handed to the X server a band
// at a time, as the window does by itself, and drawn into the frame buffer
// SDL keeps for the window, which SDL puts on the screen through a renderer
// when the environment asks it to.
struct PictureWayCase {
  const char* name;
  std::vector<std::string> environment;
};

void PrintTo(const PictureWayCase& c, std::ostream* out) { *out << c.name; }

class WindowPictureWays : public WithVirtualDisplay<testing::TestWithParam<PictureWayCase>> {};

TEST_P(WindowPictureWays, FullScreenAndBackLeavesThePictureWhereItBelongs) {
  BundledWorldCopy world;
  const png::IndexedImage screen = HeadlessScreen(world.Drive(), world.Root(), "");
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()}, {},
                "", GetParam().environment);
  const ExpectedPicture windowed{640, 480, 2, 0, 0};
  ASSERT_TRUE(ShowsPicture(Display(), screen, windowed, world.Root()));
  // The whole 1280x1024 screen: scale 4, bars above and below.
  EXPECT_TRUE(ShowsPicture(Display(), screen, {1280, 1024, 4, 0, 32}, world.Root(), {"key:F11"}));
  EXPECT_TRUE(ShowsPicture(Display(), screen, windowed, world.Root(), {"key:F11"}));
  EXPECT_TRUE(
      ShowsPicture(Display(), screen, {1280, 1024, 4, 0, 32}, world.Root(), {"key:alt+Return"}));
  EXPECT_TRUE(ShowsPicture(Display(), screen, windowed, world.Root(), {"key:alt+Return"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  EXPECT_EQ(run.Wait(), 0) << run.Err();
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowPictureWays,
                         testing::Values(PictureWayCase{"HandedToTheXServer", {}},
                                         PictureWayCase{"ThroughSdlsFrameBuffer",
                                                        {"SDL_FRAMEBUFFER_ACCELERATION=opengl"}}),
                         CaseName());

// A world whose map is all one tile of horizontal stripes: even screen rows
// white, odd rows black, so that each white row's height can be measured in
// the window's picture.
void WriteStripedWorld(FixtureWorld& world) {
  constexpr std::uint8_t kWhite = 15;
  constexpr std::uint8_t kBlack = 0;
  std::vector<std::uint8_t> stripes(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) stripes[y * 16 + x] = y % 2 == 0 ? kWhite : kBlack;
  }
  std::string palette;
  for (int index = 0; index < 256; ++index) {
    palette += index == kWhite ? "0,63,63,63\n" : "0,0,0,0\n";
  }
  world.Tile("stripes.grh", '.', kWhite).Map("frst1", FixtureWorld::FilledRows('.')).Sprites();
  world.RawFile("tiles/stripes.grh", GrhFile(16, 16, stripes)).File("colors.pal", palette).Write();
}

// The heights of the white rows down one column of a picture, in output
// rows: a row half covered by white counts one half.
std::vector<double> WhiteRowHeights(const std::filesystem::path& ppm, int column) {
  const RgbPicture picture = ReadPpm(ppm);
  std::vector<double> heights;
  double run = 0;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t green =
        picture.rgb[(static_cast<std::size_t>(y) * picture.width + column) * 3 + 1];
    if (green > 0) {
      run += green / 255.0;
    } else if (run > 0) {
      heights.push_back(run);
      run = 0;
    }
  }
  if (run > 0) heights.push_back(run);
  return heights;
}

struct RowCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> steps;  // to the size measured
  int pictureX;                    // where the picture's left edge is
  int pictureWidth;
  int pictureHeight;
  bool evenRows;  // sharp: every row the same height; nearest: whole rows
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class WindowRows : public WithVirtualDisplay<testing::TestWithParam<RowCase>> {};

TEST_P(WindowRows, ShowEveryScreenRowAtTheSameHeightWhenSharp) {
  const RowCase& c = GetParam();
  FixtureWorld world;
  WriteStripedWorld(world);
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--drive-c", world.Drive().string()});
  WindowRun run(Display(), args);
  std::vector<std::string> steps = c.steps;
  // Once the game has drawn the map, the picture no longer changes.
  steps.insert(steps.end(),
               {"sleep:500", "shot:" + (world.Root() / "rows.ppm").string(), "key:Escape"});
  ASSERT_EQ(Drive(Display(), steps), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();

  // Down screen column 4, away from the hero; the map covers rows 0..191.
  const int column = c.pictureX + (4 * c.pictureWidth + c.pictureWidth / 2) / 320;
  const std::vector<double> heights = WhiteRowHeights(world.Root() / "rows.ppm", column);
  ASSERT_EQ(heights.size(), 96u) << "in " << (world.Root() / "rows.ppm");
  const double rowHeight = c.pictureHeight / 200.0;
  const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
  if (c.evenRows) {
    // The smooth stretch leaves a trace of its sampling, well under the
    // whole output row by which nearest rows differ.
    EXPECT_LT(*highest - *lowest, 0.35) << *lowest << " to " << *highest;
    EXPECT_NEAR(*lowest, rowHeight, 0.3);
    EXPECT_NEAR(*highest, rowHeight, 0.3);
  } else {
    EXPECT_EQ(*lowest, std::floor(rowHeight));
    EXPECT_EQ(*highest, std::ceil(rowHeight));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scalings, WindowRows,
    testing::Values(
        // 2.4 output rows to a screen row.
        RowCase{"SharpAtScaleTwo", {"--scale", "2"}, {}, 0, 640, 480, true},
        // Resized between whole scales: the picture fills the window.
        RowCase{"SharpResized", {"--scale", "2"}, {"resize:1000x750"}, 0, 1000, 750, true},
        // Full screen on 1280x1024: 4.8 rows to a screen row.
        RowCase{"SharpFullScreen", {"--scale", "2", "--fullscreen"}, {}, 0, 1280, 960, true},
        // The wobble sharp scaling is there to mend: rows of 2 and 3.
        RowCase{
            "NearestAtScaleTwo", {"--scale", "2", "--scaling", "nearest"}, {}, 0, 640, 480, false}),
    CaseName());

TEST_F(WindowOnXvfb, F12SaysInTheTitleWhereTheShotWent) {
  BundledWorldCopy world;
  WindowRun run(Display(), {"--scale", "1", "--drive-c", world.Drive().string()});
  const std::filesystem::path title = world.Root() / "title.txt";
  ASSERT_EQ(Drive(Display(),
                  {"sleep:300", "key:F12", "sleep:300", "title:" + title.string(), "key:Escape"}),
            "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  const std::filesystem::path folder = run.Folder() / "data" / "velmor" / "screenshots";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  const std::filesystem::path shot = std::filesystem::directory_iterator(folder)->path();
  EXPECT_EQ(FileText(title), "velmor - Screen shot saved as " + shot.string() + "\n");
}

TEST_F(WindowOnXvfb, TakesTheSettingsFileWithTheCommandLineOverIt) {
  BundledWorldCopy world;
  const png::IndexedImage screen = HeadlessScreen(world.Drive(), world.Root(), "up");
  // scale = 1 is overruled by --scale 2; the bad line is reported and
  // skipped, the lines after it still count.
  const std::string settings =
      "# mine\nscale = 1\nscaling = nearest\nscaling = blurry\nkey.W = up\n";
  WindowRun run(Display(),
                {"--scale", "2", "--drive-c", world.Drive().string(), "--record", "session.keys"},
                {}, settings);
  EXPECT_TRUE(ShowsPicture(Display(), screen, {640, 480, 2, 0, 0}, world.Root(), {"key:w"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  const std::vector<std::string> expected = {std::string(keys::kUp), std::string(keys::kEscape)};
  EXPECT_EQ(RecordedKeys(run.Folder() / "session.keys"), expected);
  const std::string file = (run.Folder() / "config" / "velmor" / "settings.ini").string();
  // The first line of standard error, before what the run itself says.
  EXPECT_TRUE(run.Err().starts_with("velmor: " + file +
                                    ":4: scaling takes sharp or nearest, not \"blurry\"\n"))
      << run.Err();
}

// A desktop with a window manager that frames windows: a screen of
// 1280x980 has room for a 1280x960 window, but not for its frame too.
struct FramingDesktop {
  static constexpr const char* kScreen = "1280x980";
  static constexpr bool kWindowManager = true;
};

class WindowOnADesktop : public WithVirtualDisplay<testing::Test, FramingDesktop> {
 protected:
  struct Geometry {
    int x, y, width, height, left, right, top, bottom, screenWidth, screenHeight;
  };
  Geometry WindowGeometry(const std::filesystem::path& folder, std::vector<std::string> steps) {
    const std::filesystem::path file = folder / "geometry.txt";
    steps.push_back("geometry:" + file.string());
    EXPECT_EQ(Drive(Display(), steps), "");
    Geometry g{};
    std::istringstream(FileText(file)) >> g.x >> g.y >> g.width >> g.height >> g.left >> g.right >>
        g.top >> g.bottom >> g.screenWidth >> g.screenHeight;
    return g;
  }
};

TEST_F(WindowOnADesktop, StartsAtTheLargestWholeScaleThatFitsWithItsFrame) {
  BundledWorldCopy world;
  WindowRun run(Display(), {"--drive-c", world.Drive().string()});
  const Geometry g = WindowGeometry(world.Root(), {"sleep:500"});
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  ASSERT_GT(g.top, 0) << "openbox put no frame round the window";
  EXPECT_GE(g.x - g.left, 0);
  EXPECT_GE(g.y - g.top, 0);
  EXPECT_LE(g.x + g.width + g.right, g.screenWidth);
  EXPECT_LE(g.y + g.height + g.bottom, g.screenHeight);
  // One whole step larger would not fit.
  EXPECT_EQ(g.width, 960);
  EXPECT_EQ(g.height, 720);
}

TEST_F(WindowOnADesktop, CannotBeMadeSmallerThanOneWholeStep) {
  BundledWorldCopy world;
  WindowRun run(Display(), {"--scale", "2", "--drive-c", world.Drive().string()});
  const Geometry g = WindowGeometry(world.Root(), {"resize:200x150", "sleep:500"});
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_EQ(g.width, 320);
  EXPECT_EQ(g.height, 240);
}

}  // namespace
}  // namespace velmor::test
