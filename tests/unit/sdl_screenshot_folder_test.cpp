// Where F12 saves its screen shots, and what they are called.
#if VELMOR_HAVE_SDL

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/sdl/screenshot_folder.h"

namespace velmor::sdl {
namespace {

// Runs ScreenshotFolder over pairs of data folder and home folder values and compares the path it
// returns, or its lack of one. Both values go in as plain arguments, so no case has to change the
// process's environment. A separate test fills in a fixed time by hand and checks the file name
// made from it.
struct FolderCase {
  const char* name;
  const char* xdgDataHome;
  const char* home;
  std::optional<std::string> folder;
};

class ScreenshotFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(ScreenshotFolderTest, FollowsTheXdgDataDirectory) {
  const FolderCase& c = GetParam();
  const std::optional<std::filesystem::path> folder = ScreenshotFolder(c.xdgDataHome, c.home);
  if (c.folder) {
    // Stops the test here when there is no path, as the next line dereferences it.
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->string(), *c.folder);
  } else {
    // The streamed text is evaluated only when the check fails, which is when there is a path to
    // print.
    EXPECT_FALSE(folder) << folder->string();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ScreenshotFolderTest,
    testing::Values(
        FolderCase{"XdgDataHome", "/data/me", "/home/me", "/data/me/velmor/screenshots"},
        FolderCase{"Unset", nullptr, "/home/me", "/home/me/.local/share/velmor/screenshots"},
        FolderCase{"Empty", "", "/home/me", "/home/me/.local/share/velmor/screenshots"},
        // The base directory rules ignore a relative path.
        FolderCase{"Relative", "data", "/home/me", "/home/me/.local/share/velmor/screenshots"},
        FolderCase{"NoHome", nullptr, nullptr, std::nullopt},
        FolderCase{"OnlyXdg", "/data/me", nullptr, "/data/me/velmor/screenshots"}),
    [](const testing::TestParamInfo<FolderCase>& test) { return std::string(test.param.name); });

TEST(ScreenshotName, IsTheLocalDateAndTimeThenACountWithinOneSecond) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so month 2 below is March, "03".
  time.tm_year = 2024 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 9;
  time.tm_hour = 14;
  time.tm_min = 5;
  time.tm_sec = 7;
  EXPECT_EQ(ScreenshotName(time, 1), "velmor-2024-03-09-14-05-07.png");
  EXPECT_EQ(ScreenshotName(time, 2), "velmor-2024-03-09-14-05-07-2.png");
}

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
