// The window, for real: velmor in an SDL window on a virtual X server of
// the test's own, typed into through the server's XTEST extension and seen
// through the server's copy of the window's picture. What the window shows
// must be, pixel for pixel, the headless screen shot of the same keys scaled
// up; the keys the game gets, the recording and the ways a run ends are
// checked through the files the program leaves.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/keys.h"
#include "tests/e2e/window_session.h"
#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_battle.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

// --scale 2: a window of 640x480 with the picture filling it.
constexpr ExpectedPicture kScaleTwo{640, 480, 2, 0, 0};

// The state dump a headless replay of the window's recording session.keys
// on `drive` ends with; null, and a failure, when the replay did not end
// well.
nlohmann::json ReplayedDump(const WindowRun& run, const std::filesystem::path& drive,
                            const std::filesystem::path& folder) {
  const std::filesystem::path dump = folder / "replay.json";
  const RunResult replay =
      RunProgram({"--headless", "--keys", (run.Folder() / "session.keys").string(), "--drive-c",
                  drive.string(), "--dump-state", dump.string()},
                 {}, folder);
  if (replay.exitStatus != 0) {
    ADD_FAILURE() << replay.Describe();
    return nullptr;
  }
  return nlohmann::json::parse(FileText(dump));
}

class Window : public WithVirtualDisplay<testing::Test> {
 protected:
  ::testing::AssertionResult Shows(const png::IndexedImage& screen, const ExpectedPicture& where,
                                   const std::filesystem::path& folder,
                                   std::vector<std::string> stepsBefore = {}) {
    return ShowsPicture(Display(), screen, where, folder, std::move(stepsBefore));
  }
};

TEST_F(Window, AfterAWalkShowsTheHeadlessScreenAndItsRecordingReplaysToTheSameState) {
  BundledWorldCopy world;
  // Into the cottage and out again, then along the path.
  const std::string walk = "up up up down down down right right ";
  const png::IndexedImage screen = HeadlessScreen(world.Drive(), world.Root(), walk);

  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string(),
                 "--record", "session.keys", "--dump-state", "window.json"});
  EXPECT_TRUE(Shows(screen, kScaleTwo, world.Root(),
                    {"key:Up", "key:Up", "key:Up", "key:Down", "key:Down", "key:Down", "key:Right",
                     "key:Right"}));
  // A larger window: the largest whole scale that fits, centred, bars round it.
  EXPECT_TRUE(Shows(screen, {1000, 700, 2, 180, 110}, world.Root(), {"resize:1000x700"}));
  EXPECT_TRUE(Shows(screen, {1000, 800, 3, 20, 40}, world.Root(), {"resize:1000x800"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();

  const nlohmann::json windowDump = nlohmann::json::parse(FileText(run.Folder() / "window.json"));
  EXPECT_EQ(windowDump["state"]["heroCol"], 11);
  // Every field, the clock included.
  EXPECT_EQ(windowDump, ReplayedDump(run, world.Drive(), world.Root()))
      << FileText(run.Folder() / "session.keys");
}

TEST_F(Window, GivesTheGameTheKeysAsTheyAreTyped) {
  BundledWorldCopy world;
  WindowRun run(Display(),
                {"--scale", "1", "--drive-c", world.Drive().string(), "--record", "session.keys"});
  // The keypad walks whatever Num Lock says; Shift and Caps Lock make
  // capitals; the function and editing keys are extended keys and Ctrl
  // with a letter a control character, as on a DOS keyboard; F12 is the
  // window's own; '#' cannot be recorded.
  ASSERT_EQ(
      Drive(Display(), {"key:Up",        "key:KP_8",     "key:Num_Lock",  "key:KP_2",
                        "key:KP_8",      "key:Num_Lock", "key:a",         "key:shift+a",
                        "key:Caps_Lock", "key:b",        "key:Caps_Lock", "key:7",
                        "key:F1",        "key:F10",      "key:Home",      "key:End",
                        "key:Prior",     "key:Next",     "key:Insert",    "key:Delete",
                        "key:ctrl+a",    "key:ctrl+z",   "key:F12",       "key:shift+numbersign",
                        "key:Escape"}),
      "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  const std::vector<std::string_view> typed = {keys::kUp,
                                               keys::kUp,
                                               keys::kDown,
                                               keys::kUp,
                                               "a",
                                               "A",
                                               "B",
                                               "7",
                                               keys::kFunctionKeys[0],
                                               keys::kFunctionKeys[9],
                                               keys::kHome,
                                               keys::kEnd,
                                               keys::kPageUp,
                                               keys::kPageDown,
                                               keys::kInsert,
                                               keys::kDelete};
  std::vector<std::string> expected(typed.begin(), typed.end());
  expected.insert(expected.end(),
                  {keys::CtrlLetter('a'), keys::CtrlLetter('z'), std::string(keys::kEscape)});
  EXPECT_EQ(RecordedKeys(run.Folder() / "session.keys"), expected)
      << FileText(run.Folder() / "session.keys");
  EXPECT_NE(run.Err().find("'#'"), std::string::npos) << run.Err();
}

TEST_F(Window, AHeldArrowRepeatsAtTheDesktopsRate) {
  BundledWorldCopy world;
  WindowRun run(Display(),
                {"--scale", "1", "--drive-c", world.Drive().string(), "--record", "session.keys"});
  // The X server's own auto-repeat: 660 ms, then 25 a second.
  ASSERT_EQ(Drive(Display(), {"down:Left", "sleep:1500", "up:Left", "key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  const std::vector<std::string> keys = RecordedKeys(run.Folder() / "session.keys");
  EXPECT_GE(std::count(keys.begin(), keys.end(), std::string(keys::kLeft)), 5)
      << FileText(run.Folder() / "session.keys");
}

// A fixture world with the menu's notice as its one dialogue page.
void WriteNoticeWorld(FixtureWorld& world) {
  world.GrassField();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("NotProgrammed", "a notice\n"));
  world.Write();
}

TEST_F(Window, F1EndsADialoguePageAsAnyKeyDoes) {
  FixtureWorld world;
  WriteNoticeWorld(world);
  // The main menu's "Equip" shows the notice.
  const png::IndexedImage notice = HeadlessScreen(world.Drive(), world.Root(), "m down enter");
  const png::IndexedImage after = HeadlessScreen(world.Drive(), world.Root(), "m down enter f1");
  ASSERT_NE(notice.pixels, after.pixels) << "f1 does not end the page headless";

  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()});
  EXPECT_TRUE(Shows(notice, kScaleTwo, world.Root(), {"key:m", "key:Down", "key:Return"}));
  EXPECT_TRUE(Shows(after, kScaleTwo, world.Root(), {"key:F1"}));
  ASSERT_EQ(Drive(Display(), {"close"}), "");
  EXPECT_EQ(run.Wait(), 0) << run.Err();
}

// The window's clock is the real time at every reading. A fight that takes
// no keys but four seconds ends its check four seconds after the key that
// started it, so the step typed during the fight comes too soon for a
// second one; the recording replays the readings to the same state.
TEST_F(Window, AFightThatTakesNoKeysIsFollowedByNoSecondFightAndReplays) {
  FixtureWorld world;
  world.GrassField();
  world.File("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n50\n1\n");
  world.Write();
  const ScriptedBattle battle(
      world, "echo fought >> fights.txt\nsleep 4\nprintf ' 25\\r\\n' > passback.tmp");
  auto fights = [&] {
    const std::string text = FileText(world.GameDir() / "fights.txt");
    return std::count(text.begin(), text.end(), '\n');
  };

  const png::IndexedImage start = HeadlessScreen(world.Drive(), world.Root(), "");

  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string(),
                 "--record", "session.keys", "--dump-state", "window.json"});
  // Once start-up has read the clock and drawn the map: past the three
  // seconds after it, and the second step is typed while the fight runs.
  ASSERT_TRUE(Shows(start, kScaleTwo, world.Root()));
  ASSERT_EQ(Drive(Display(), {"sleep:3300", "key:Right", "key:Right", "key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_EQ(fights(), 1);
  const nlohmann::json windowDump = nlohmann::json::parse(FileText(run.Folder() / "window.json"));
  EXPECT_EQ(windowDump["state"]["heroCol"], 11);
  EXPECT_EQ(windowDump["state"]["heroStats"][0], 25);

  EXPECT_EQ(windowDump, ReplayedDump(run, world.Drive(), world.Root()))
      << FileText(run.Folder() / "session.keys");
  EXPECT_EQ(fights(), 2);
}

struct StopCase {
  const char* name;
  std::string keys;        // to where the run is stopped, as a key script
  std::string windowKeys;  // the same, for the driver
  int signal;              // 0: the window is closed instead
  int status;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class WindowStop : public Window, public testing::WithParamInterface<StopCase> {};

TEST_P(WindowStop, EndsAtOnceWithItsFilesWritten) {
  const StopCase& c = GetParam();
  BundledWorldCopy world;
  const png::IndexedImage screen = HeadlessScreen(world.Drive(), world.Root(), c.keys);
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string(),
                 "--dump-state", "window.json", "--screenshot", "window.png"});
  std::vector<std::string> steps;
  if (!c.windowKeys.empty()) steps.push_back(c.windowKeys);
  // Waiting for a key when it is stopped.
  ASSERT_TRUE(Shows(screen, kScaleTwo, world.Root(), steps));
  if (c.signal != 0) {
    run.Signal(c.signal);
  } else {
    ASSERT_EQ(Drive(Display(), {"close"}), "");
  }
  EXPECT_EQ(run.Wait(), c.status) << run.Err();
  const nlohmann::json dump = nlohmann::json::parse(FileText(run.Folder() / "window.json"));
  EXPECT_EQ(dump["end"], "program");
  EXPECT_EQ(png::ReadIndexedPng(run.Folder() / "window.png").pixels, screen.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, WindowStop,
    testing::Values(StopCase{"SigtermInTheMainMenu", "m", "key:m", SIGTERM, 128 + SIGTERM},
                    StopCase{"SigintWhileWalking", "up", "key:Up", SIGINT, 128 + SIGINT},
                    StopCase{"SigtermAtTheStart", "", "", SIGTERM, 128 + SIGTERM},
                    StopCase{"ClosedInTheMainMenu", "m", "key:m", 0, 0}),
    CaseName());

// A world without its encounter table stops at start-up with the report.
class WindowErrorReport : public Window, public testing::WithParamInterface<const char*> {};

TEST_P(WindowErrorReport, ShowsTheReportAndEndsWithAnErrorAfterOneKey) {
  FixtureWorld world;
  world.GrassField();
  world.Omit("rndbattl.dat").Write();
  const std::filesystem::path shot = world.Root() / "headless.png";
  const RunResult headless = RunProgram({"--headless", "--keys", "-", "--drive-c",
                                         world.Drive().string(), "--screenshot", shot.string()},
                                        "", world.Root());
  ASSERT_EQ(headless.exitStatus, 1) << headless.Describe();

  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()});
  ASSERT_TRUE(Shows(png::ReadIndexedPng(shot), kScaleTwo, world.Root()));
  ASSERT_EQ(Drive(Display(), {GetParam()}), "");
  EXPECT_EQ(run.Wait(), 1) << run.Err();
  const std::string err = run.Err();
  const std::string lastLine = headless.LastErrorLine();
  ASSERT_FALSE(lastLine.empty());
  EXPECT_TRUE(err.ends_with(lastLine + "\n")) << err;
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowErrorReport, testing::Values("key:space", "close"),
                         [](const testing::TestParamInfo<const char*>& test) {
                           return std::string(test.param) == "close" ? "Closed" : "AnyKey";
                         });

TEST_F(Window, F12SavesTheScreenIntoTheUsersDataFolder) {
  BundledWorldCopy world;
  const png::IndexedImage screen = HeadlessScreen(world.Drive(), world.Root(), "");
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()});
  ASSERT_TRUE(Shows(screen, kScaleTwo, world.Root()));
  ASSERT_EQ(Drive(Display(), {"key:F12", "key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();

  const std::filesystem::path folder = run.Folder() / "data" / "velmor" / "screenshots";
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) shots.push_back(entry);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shots[0].filename().string().starts_with("velmor-20")) << shots[0];
  const png::IndexedImage saved = png::ReadIndexedPng(shots[0]);
  EXPECT_EQ(saved.pixels, screen.pixels);
  EXPECT_EQ(saved.palette, screen.palette);
  EXPECT_EQ(saved.physY * 6, saved.physX * 5);
  EXPECT_NE(run.Err().find(shots[0].string()), std::string::npos) << run.Err();
}

// Needs no display at all: that is the point. Where SDL cannot reach the
// display it is given, it would take a driver that shows nothing.
struct NoDisplayCase {
  const char* name;
  const char* display;  // DISPLAY, or null for none
  std::string_view says;
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class WindowWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(WindowWithoutDisplay, SaysSoInOneLineThatNamesHeadless) {
  const NoDisplayCase& c = GetParam();
  const TempFolder runtime("runtime");
  std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
  // The display libraries' own complaint about a missing runtime folder
  // would be a line of theirs.
  const std::pair<const char*, const char*> changes[] = {
      {"DISPLAY", c.display},
      {"WAYLAND_DISPLAY", nullptr},
      {"SDL_VIDEODRIVER", nullptr},
      {"XDG_RUNTIME_DIR", runtime.Path().c_str()}};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [name, value] : changes) {
    const char* before = std::getenv(name);
    saved.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  BundledWorldCopy world;
  const RunResult run = RunProgram({"--drive-c", world.Drive().string()}, {}, world.Root());
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowWithoutDisplay,
    testing::Values(NoDisplayCase{"None", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                    // A display number no X server takes.
                    NoDisplayCase{"NoServerThere", ":65000",
                                  "SDL could not reach DISPLAY=:65000 and found only its"}),
    test::CaseName());

}  // namespace
}  // namespace velmor::test
