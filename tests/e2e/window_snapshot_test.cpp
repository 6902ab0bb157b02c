// Snapshots in the real window: F5 saves and F9 gives the saved game back,
// picture and all; a window closed while exploring leaves a snapshot that
// --resume goes on from; F5 outside the exploration wait is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/bundled_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// --scale 2: a window of 640x480 with the picture filling it.
constexpr ExpectedPicture kScaleTwo{640, 480, 2, 0, 0};

png::IndexedImage HeadlessScreen(const fs::path& drive, const fs::path& folder,
                                 const std::string& keys) {
  // The name is the same for every call, so a second call with the same folder replaces the file;
  // tests keep the returned image, not the path.
  const fs::path shot = folder / "headless.png";
  const RunResult run = RunProgram(
      {"--headless", "--keys", "-", "--drive-c", drive.string(), "--screenshot", shot.string()},
      keys, folder);
  if (!fs::exists(shot)) throw std::runtime_error("no headless shot: " + run.Describe());
  return png::ReadIndexedPng(shot);
}

// The snapshots the saves folder holds, by file name, from every world folder.
std::vector<std::string> SnapshotNames(const fs::path& dataHome) {
  std::vector<std::string> names;
  const fs::path saves = dataHome / "velmor" / "saves";
  // directory_iterator throws on a folder that does not exist; a run that saved nothing gives an
  // empty list instead.
  if (!fs::exists(saves)) return names;
  for (const auto& world : fs::directory_iterator(saves)) {
    // Only the file name is kept, so the same name in two world folders would be listed twice.
    for (const auto& file : fs::directory_iterator(world)) names.push_back(file.path().filename());
  }
  // Directory order is unspecified; sorting lets a test compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class WindowSnapshot : public WithVirtualDisplay<testing::Test> {
 protected:
  ::testing::AssertionResult Shows(const png::IndexedImage& screen, const fs::path& folder,
                                   std::vector<std::string> stepsBefore = {}) {
    // Static, so the number goes on rising across calls and tests: a test's second check does not
    // overwrite the pictures of its first.
    static int count = 0;
    const std::string name = "snapshot-picture" + std::to_string(++count);
    const fs::path want = folder / (name + "-want.ppm");
    const fs::path got = folder / (name + "-got.ppm");
    WriteExpectedPicture(screen, kScaleTwo, want);
    // Comes last, so the driver types the caller's keys before it starts comparing.
    stepsBefore.push_back("match:" + want.string() + ":" + got.string());
    if (const std::string problem = Drive(Display(), stepsBefore); !problem.empty()) {
      return ::testing::AssertionFailure() << problem;
    }
    // The driver's own verdict is checked again on the files it left, which also gives a failure
    // the place where the pictures differ.
    const std::string difference = PictureDifference(got, want);
    if (!difference.empty()) return ::testing::AssertionFailure() << difference << " in " << got;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(WindowSnapshot, F5SavesAndF9GivesTheSavedGameBack) {
  BundledWorldCopy world;
  const png::IndexedImage saved = HeadlessScreen(world.Drive(), world.Root(), "right right ");
  const png::IndexedImage walked =
      HeadlessScreen(world.Drive(), world.Root(), "right right down down ");
  const fs::path data = world.Root() / "data";
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                data);
  // Waiting for this picture makes sure both steps are done before F5 is typed.
  ASSERT_TRUE(Shows(saved, world.Root(), {"key:Right", "key:Right"}));
  ASSERT_EQ(Drive(Display(), {"key:F5"}), "");
  // Walks away from the saved spot first; without this the match after F9 would hold even if F9
  // did nothing.
  ASSERT_TRUE(Shows(walked, world.Root(), {"key:Down", "key:Down"}));
  ASSERT_TRUE(Shows(saved, world.Root(), {"key:F9"}));
  // In the menu F5 is refused; the menu's second entry then shows its
  // text as ever, and Escape while exploring leaves a snapshot.
  ASSERT_EQ(
      Drive(Display(), {"key:m", "key:F5", "key:Down", "key:Return", "key:Return", "key:Escape"}),
      "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Saved: "), std::string::npos) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Loaded: "), std::string::npos) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Cannot save here: only while exploring"), std::string::npos)
      << run.Err();
  // F5 wrote quick.snapshot and the final Escape auto.snapshot; the F5 refused in the menu adds no
  // file.
  EXPECT_EQ(SnapshotNames(data), (std::vector<std::string>{"auto.snapshot", "quick.snapshot"}));
}

TEST_F(WindowSnapshot, AClosedWindowLeavesASnapshotThatResumeGoesOnFrom) {
  BundledWorldCopy world;
  // All three runs get this one data folder, since a snapshot left in a run's own folder would not
  // be found by the next.
  const fs::path data = world.Root() / "data";
  const png::IndexedImage closed = HeadlessScreen(world.Drive(), world.Root(), "right right down ");
  const png::IndexedImage onwards =
      HeadlessScreen(world.Drive(), world.Root(), "right right down left ");
  const png::IndexedImage start = HeadlessScreen(world.Drive(), world.Root(), "");
  {
    // Nothing to resume yet: a new game, and it says so.
    WindowRun fresh(
        Display(),
        {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string(), "--resume"},
        data);
    ASSERT_TRUE(Shows(start, world.Root()));
    ASSERT_EQ(Drive(Display(), {"close"}), "");
    ASSERT_EQ(fresh.Wait(), 0) << fresh.Err();
    EXPECT_NE(fresh.Err().find("velmor: No snapshot of this world: a new game"), std::string::npos)
        << fresh.Err();
  }
  {
    // Without --resume the game starts anew, so the three keys must lead to the picture of "right
    // right down" from the start.
    WindowRun first(Display(),
                    {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                    data);
    ASSERT_TRUE(Shows(closed, world.Root(), {"key:Right", "key:Right", "key:Down"}));
    ASSERT_EQ(Drive(Display(), {"close"}), "");
    ASSERT_EQ(first.Wait(), 0) << first.Err();
  }
  // Two runs have been closed by now, yet one name is expected: automatic snapshots do not pile
  // up.
  EXPECT_EQ(SnapshotNames(data), std::vector<std::string>{"auto.snapshot"});
  WindowRun resumed(
      Display(),
      {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string(), "--resume"},
      data);
  // No key is typed before this match, so the position can only come from the snapshot.
  ASSERT_TRUE(Shows(closed, world.Root()));
  // One step more must equal the headless walk of all four keys, which shows that the resumed game
  // can be played on, not just drawn.
  ASSERT_TRUE(Shows(onwards, world.Root(), {"key:Left"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(resumed.Wait(), 0) << resumed.Err();
  EXPECT_NE(resumed.Err().find("velmor: Resumed: "), std::string::npos) << resumed.Err();
}

}  // namespace
}  // namespace velmor::test
