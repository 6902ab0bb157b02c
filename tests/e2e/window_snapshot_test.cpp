// Snapshots in the real window: F5 saves and F9 gives the saved game back,
// picture and all; a window closed while exploring leaves a snapshot that
// the next plain start goes on from; a new game keeps the snapshots before
// it, and so does F2 on the first screen of a resumed game; F5 outside the
// exploration wait is refused; what the title says goes after a few
// seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/bundled_world.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/ui_fixture.h"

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

// The snapshots the saves folder holds, by file name without its time
// ("save-2027-01-03-12-40-05-frst1.snapshot" is "save-frst1"), from every
// world folder.
std::vector<std::string> SnapshotNames(const fs::path& dataHome) {
  std::vector<std::string> names;
  const fs::path saves = dataHome / "velmor" / "saves";
  if (!fs::exists(saves)) return names;
  for (const auto& world : fs::directory_iterator(saves)) {
    for (const auto& file : fs::directory_iterator(world)) {
      const std::string name = file.path().stem().string();
      const std::size_t place = name.find('-', std::string("auto-2027-01-03-12-40-05").size());
      names.push_back(name.substr(0, 5) +
                      (place == std::string::npos ? "?" : name.substr(place + 1)));
    }
  }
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
  const png::IndexedImage menu = HeadlessScreen(world.Drive(), world.Root(), "right right m ");
  const fs::path data = world.Root() / "data";
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                data);
  ASSERT_TRUE(Shows(saved, world.Root(), {"key:Right", "key:Right"}));
  ASSERT_EQ(Drive(Display(), {"key:F5"}), "");
  ASSERT_TRUE(Shows(walked, world.Root(), {"key:Down", "key:Down"}));
  ASSERT_TRUE(Shows(saved, world.Root(), {"key:F9"}));
  // In the menu F5 is refused (the window takes F5 as it comes, so it is
  // pressed once the menu shows); the menu's second entry then shows its
  // text as ever, and Escape while exploring leaves a snapshot.
  ASSERT_TRUE(Shows(menu, world.Root(), {"key:m"}));
  ASSERT_EQ(Drive(Display(), {"key:F5", "key:Down", "key:Return", "key:Return", "key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Saved frst1, "), std::string::npos) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Loaded frst1, "), std::string::npos) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Cannot save here: only while exploring"), std::string::npos)
      << run.Err();
  EXPECT_EQ(SnapshotNames(data), (std::vector<std::string>{"auto-frst1", "save-frst1"}));
}

// The title's level and health come from the battle program's record,
// which the window reads again after a fight and after a load: a fight that
// takes the hero to level 2 shows in the title, and F9 back to a save from
// before it shows level 1 again.
TEST_F(WindowSnapshot, TheTitleShowsTheHeroAfterAFightAndAfterALoad) {
  FixtureWorld world;
  world.GrassField();
  world.File("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n50\n1\n");
  world.Write();
  // Won at level 2 with 25 health left, rested since midnight (the clock
  // of the fight's end): full health at that level, 30 + 6. It writes only
  // the files a fight writes, so that the world stays the one the F5 save
  // belongs to.
  const fs::path battle = world.GameDir() / "battle.exe";
  std::ofstream(battle, std::ios::binary)
      << "#!/bin/sh\nprintf ' 25\\r\\n' > passback.tmp\n"
         "printf 'velmor hero record\\r\\ngame %s\\r\\nhealth 25\\r\\nlevel 2\\r\\n"
         "experience 25\\r\\nclock 0.0000\\r\\nend\\r\\n' \"$(date -r tile.lst +%s%N)\" "
         "> hero.rec\n";
  fs::permissions(battle, fs::perms::owner_exec, fs::perm_options::add);
  const png::IndexedImage start = HeadlessScreen(world.Drive(), world.Root(), "");
  const fs::path data = world.Root() / "data";
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                data);
  ASSERT_TRUE(Shows(start, world.Root()));
  ASSERT_EQ(Drive(Display(), {"key:F5"}), "");
  // Past the three seconds after start-up, a step meets the goblin.
  ASSERT_EQ(Drive(Display(), {"sleep:3300", "key:Right"}), "");
  EXPECT_EQ(TitleOnceItIs(Display(), "velmor - level 2, health 36/36", world.Root()),
            "velmor - level 2, health 36/36");
  ASSERT_EQ(Drive(Display(), {"key:F9"}), "");
  EXPECT_EQ(TitleOnceItIs(Display(), "velmor - level 1, health 30/30", world.Root()),
            "velmor - level 1, health 30/30");
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Loaded frst1, "), std::string::npos) << run.Err();
}

TEST_F(WindowSnapshot, APlainStartGoesOnFromTheLastRunAndANewGameKeepsIt) {
  BundledWorldCopy world;
  const fs::path data = world.Root() / "data";
  const std::string drive = world.Drive().string();
  const png::IndexedImage closed = HeadlessScreen(world.Drive(), world.Root(), "right right down ");
  const png::IndexedImage onwards =
      HeadlessScreen(world.Drive(), world.Root(), "right right down left ");
  const png::IndexedImage start = HeadlessScreen(world.Drive(), world.Root(), "");
  const std::vector<std::string> window{"--scale", "2", "--scaling", "nearest", "--drive-c", drive};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), window.begin(), window.end());
    return more;
  };
  {
    // Nothing to go on from yet: a new game, and it says so.
    WindowRun fresh(Display(), window, data);
    ASSERT_TRUE(Shows(start, world.Root()));
    ASSERT_TRUE(Shows(closed, world.Root(), {"key:Right", "key:Right", "key:Down"}));
    ASSERT_EQ(Drive(Display(), {"close"}), "");
    ASSERT_EQ(fresh.Wait(), 0) << fresh.Err();
    EXPECT_NE(fresh.Err().find("velmor: No snapshot of this world: a new game"), std::string::npos)
        << fresh.Err();
  }
  EXPECT_EQ(SnapshotNames(data), std::vector<std::string>{"auto-frst1"});
  {
    // What the desktop entry runs goes on, and the title says from where.
    WindowRun plain(Display(), window, data);
    const fs::path title = world.Root() / "title.txt";
    ASSERT_TRUE(Shows(closed, world.Root()));
    ASSERT_EQ(Drive(Display(), {"title:" + title.string()}), "");
    EXPECT_EQ(FileText(title).rfind("velmor - Resumed frst1, ", 0), 0u) << FileText(title);
    ASSERT_TRUE(Shows(onwards, world.Root(), {"key:Left"}));
    ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
    ASSERT_EQ(plain.Wait(), 0) << plain.Err();
    EXPECT_NE(plain.Err().find("velmor: Resumed frst1, "), std::string::npos) << plain.Err();
  }
  // A new game, chosen, and a recording, which always starts one, each end
  // with a snapshot of their own; the ones before stay.
  for (const std::vector<std::string>& fresh :
       {with({"--new"}), with({"--record", (world.Root() / "session.keys").string()})}) {
    WindowRun run(Display(), fresh, data);
    ASSERT_TRUE(Shows(start, world.Root()));
    ASSERT_EQ(Drive(Display(), {"key:Up", "key:Escape"}), "");
    ASSERT_EQ(run.Wait(), 0) << run.Err();
    EXPECT_NE(run.Err().find("velmor: A new game; the snapshots before it are kept"),
              std::string::npos)
        << run.Err();
  }
  EXPECT_EQ(SnapshotNames(data),
            (std::vector<std::string>{"auto-frst1", "auto-frst1", "auto-frst1", "auto-frst1"}));
  // --resume, as ever, goes on from the newest: the recording's.
  const png::IndexedImage up = HeadlessScreen(world.Drive(), world.Root(), "up ");
  WindowRun resumed(Display(), with({"--resume"}), data);
  ASSERT_TRUE(Shows(up, world.Root()));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(resumed.Wait(), 0) << resumed.Err();
}

TEST_F(WindowSnapshot, F2OnTheFirstScreenOfAResumedGameStartsANewOneAndKeepsTheSnapshots) {
  FixtureWorld world;
  world.GrassField().Write();
  const fs::path data = world.Root() / "data";
  const std::vector<std::string> window{"--scale", "2",         "--scaling",
                                        "nearest", "--drive-c", world.Drive().string()};
  const png::IndexedImage start = HeadlessScreen(world.Drive(), world.Root(), "");
  const png::IndexedImage stepped = HeadlessScreen(world.Drive(), world.Root(), "right ");
  const png::IndexedImage down = HeadlessScreen(world.Drive(), world.Root(), "down ");
  {
    WindowRun run(Display(), window, data);
    ASSERT_TRUE(Shows(stepped, world.Root(), {"key:Right"}));
    ASSERT_EQ(Drive(Display(), {"close"}), "");
    ASSERT_EQ(run.Wait(), 0) << run.Err();
  }
  ASSERT_EQ(SnapshotNames(data), std::vector<std::string>{"auto-frst1"});
  const fs::path offered = world.Root() / "offered.txt";
  const fs::path later = world.Root() / "later.txt";
  {
    WindowRun run(Display(), window, data);
    ASSERT_TRUE(Shows(stepped, world.Root()));
    ASSERT_EQ(Drive(Display(), {"title:" + offered.string()}), "");
    ASSERT_TRUE(Shows(start, world.Root(), {"key:F2"}));
    // Once the game has had a key, F2 is the game's again.
    ASSERT_TRUE(Shows(down, world.Root(), {"key:Down", "key:F2", "sleep:300"}));
    ASSERT_EQ(Drive(Display(), {"sleep:5500", "title:" + later.string(), "key:Escape"}), "");
    ASSERT_EQ(run.Wait(), 0) << run.Err();
    EXPECT_NE(run.Err().find("velmor: A new game; the snapshots before it are kept"),
              std::string::npos)
        << run.Err();
  }
  EXPECT_EQ(FileText(offered).rfind("velmor - Resumed frst1, ", 0), 0u) << FileText(offered);
  EXPECT_NE(FileText(offered).find("; F2 starts a new game instead\n"), std::string::npos)
      << FileText(offered);
  // The message has gone: the hero's level and health stand there.
  EXPECT_EQ(FileText(later), "velmor - level 1, health 30/30\n");
  // The run before, and the new game's last step.
  EXPECT_EQ(SnapshotNames(data), (std::vector<std::string>{"auto-frst1", "auto-frst1"}));
}

TEST_F(WindowSnapshot, YesToTheQuitQuestionKeepsTheLastStepWhileExploring) {
  FixtureWorld world;
  world.GrassField();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("NotProgrammed", "Later\n") +
                               SpeechSection("ConfirmQuit", "Really quit?\n"));
  world.Write();
  const fs::path data = world.Root() / "data";
  const std::vector<std::string> window{"--scale", "2",         "--scaling",
                                        "nearest", "--drive-c", world.Drive().string()};
  const png::IndexedImage stepped = HeadlessScreen(world.Drive(), world.Root(), "right ");
  {
    WindowRun run(Display(), window, data);
    ASSERT_TRUE(Shows(stepped, world.Root(), {"key:Right"}));
    // The menu's last entry, its page, and "Yes".
    ASSERT_EQ(Drive(Display(), {"key:m", "key:Down", "key:Down", "key:Down", "key:Down",
                                "key:Return", "key:x", "key:Return"}),
              "");
    ASSERT_EQ(run.Wait(), 0) << run.Err();
    EXPECT_NE(run.Err().find("velmor: Kept the game at its last step while exploring: frst1, "),
              std::string::npos)
        << run.Err();
  }
  EXPECT_EQ(SnapshotNames(data), std::vector<std::string>{"auto-frst1"});
  WindowRun next(Display(), window, data);
  ASSERT_TRUE(Shows(stepped, world.Root()));
  ASSERT_EQ(Drive(Display(), {"close"}), "");
  ASSERT_EQ(next.Wait(), 0) << next.Err();
}

}  // namespace
}  // namespace velmor::test
