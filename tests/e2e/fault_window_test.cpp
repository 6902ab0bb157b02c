// The window closed while the game waits in a dialogue box and while the
// battle program it started waits for a key (the game serving that wait):
// the run ends at once with its status 0, and the battle's process is gone.
// F5 there is refused, and the game is kept as it stood at the last
// exploration wait, which the next start goes on from. (The exploration
// wait, the menu and the error report are closed in window_test.cpp.) And a
// stop while the battle program runs without asking for a key at all.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_battle.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr ExpectedPicture kScaleTwo{640, 480, 2, 0, 0};

struct CloseCase {
  const char* name;
  std::string keys;                // to the wait, as a key script
  std::vector<std::string> steps;  // the same for the driver, after the first screen
  bool battle;                     // the world has the real battle program
  const char* refusal;             // what F5 there says
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class WindowClosedWhileWaiting : public WithVirtualDisplay<testing::TestWithParam<CloseCase>> {};

// The screen a headless run of `keys` ends on.
png::IndexedImage HeadlessScreen(const FixtureWorld& world, const std::string& keys,
                                 const std::string& name) {
  const std::filesystem::path shot = world.Root() / name;
  const RunResult run = RunProgram({"--headless", "--keys", "-", "--drive-c",
                                    world.Drive().string(), "--screenshot", shot.string()},
                                   keys, world.Root());
  if (!std::filesystem::exists(shot)) throw std::runtime_error("no shot: " + run.Describe());
  return png::ReadIndexedPng(shot);
}

// The run that ended left one automatic snapshot, of the hero still on the
// start screen, and said so; the next start goes on from it.
void ExpectTheStartKept(const VirtualDisplay& display, const FixtureWorld& world,
                        const std::filesystem::path& data, const std::string& err,
                        const std::filesystem::path& startWant) {
  EXPECT_NE(err.find("velmor: Kept the game at its last step while exploring: frst1, "),
            std::string::npos)
      << err;
  std::vector<std::string> kept;
  for (const auto& saves : std::filesystem::directory_iterator(data / "velmor" / "saves")) {
    for (const auto& file : std::filesystem::directory_iterator(saves)) {
      kept.push_back(file.path().filename().string());
    }
  }
  ASSERT_EQ(kept.size(), 1u);
  // The battle's own note is no file of the world.
  std::filesystem::remove(world.GameDir() / "battle.pid");
  EXPECT_TRUE(kept[0].starts_with("auto-") && kept[0].ends_with("-frst1.snapshot")) << kept[0];
  WindowRun next(
      display, {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()}, data);
  const std::filesystem::path got = world.Root() / "resumed.ppm";
  ASSERT_EQ(Drive(display, {"match:" + startWant.string() + ":" + got.string(), "close"}), "");
  EXPECT_EQ(PictureDifference(got, startWant), "");
  EXPECT_EQ(next.Wait(), 0) << next.Err();
  EXPECT_NE(next.Err().find("velmor: Resumed frst1, "), std::string::npos) << next.Err();
}

TEST_P(WindowClosedWhileWaiting, EndsAtOnceAndLeavesNoBattleBehind) {
  const CloseCase& c = GetParam();
  FixtureWorld world;
  world.GrassField();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("NotProgrammed", "a notice\n"));
  // A goblin whose second value can only be 1, so the fight screen is fixed.
  if (c.battle) world.AlwaysMeets("Goblin", "GB", 50, 1);
  world.Write();
  std::optional<ScriptedBattle> battle;
  if (c.battle) {
    std::filesystem::copy_file(RealBattleProgram(), world.GameDir() / "fight.bin");
    std::filesystem::permissions(world.GameDir() / "fight.bin", std::filesystem::perms::owner_all);
    battle.emplace(world, "exec ./fight.bin");
  }
  const png::IndexedImage start = HeadlessScreen(world, "", "start.png");
  const png::IndexedImage waiting = HeadlessScreen(world, c.keys, "waiting.png");
  std::filesystem::remove(world.GameDir() / "battle.pid");

  const std::filesystem::path startWant = world.Root() / "start-want.ppm";
  const std::filesystem::path waitWant = world.Root() / "wait-want.ppm";
  WriteExpectedPicture(start, kScaleTwo, startWant);
  WriteExpectedPicture(waiting, kScaleTwo, waitWant);
  const std::filesystem::path got = world.Root() / "got.ppm";

  const std::filesystem::path data = world.Root() / "data";
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                data);
  std::vector<std::string> steps = {"match:" + startWant.string() + ":" + got.string()};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  steps.push_back("match:" + waitWant.string() + ":" + got.string());
  ASSERT_EQ(Drive(Display(), steps), "");
  ASSERT_EQ(PictureDifference(got, waitWant), "") << "not waiting where it should";
  // No snapshot can be taken here; closing the window keeps the last
  // exploration step.
  ASSERT_EQ(Drive(Display(), {"key:F5", "close"}), "");
  EXPECT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find(std::string("velmor: ") + c.refusal), std::string::npos) << run.Err();
  if (battle) {
    const std::optional<pid_t> pid = battle->Pid();
    ASSERT_TRUE(pid) << "the battle never started";
    EXPECT_TRUE(ProcessEnds(*pid)) << "battle process " << *pid << " outlived the game";
    battle.reset();
  }
  ExpectTheStartKept(Display(), world, data, run.Err(), startWant);
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowClosedWhileWaiting,
                         testing::Values(
                             // The main menu's "Equip" shows a notice.
                             CloseCase{"InADialoguePage",
                                       "m down enter",
                                       {"key:m", "key:Down", "key:Return"},
                                       false,
                                       "Cannot save here: only while exploring"},
                             // The window's clock is the real one: the step comes after the three
                             // seconds that follow start-up.
                             CloseCase{"InTheBattlesKeyWait",
                                       "wait=3.1 right",
                                       {"sleep:3300", "key:Right"},
                                       true,
                                       "Cannot save during a fight"}),
                         CaseName());

// A battle program that runs without asking for a key (it hangs): the
// game, waiting for it, still hears SIGTERM, SIGINT and the window closing,
// ends with the status each gives, and takes the battle program with it.
struct BattleStopCase {
  const char* name;
  int signal;  // 0: the window is closed instead
  int status;
};

void PrintTo(const BattleStopCase& c, std::ostream* out) { *out << c.name; }

class WindowStoppedInABattle : public WithVirtualDisplay<testing::TestWithParam<BattleStopCase>> {};

// Waits for the battle to note its pid, with a safety net for a battle that
// never starts.
std::optional<pid_t> BattleStarted(const ScriptedBattle& battle) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (const std::optional<pid_t> pid = battle.Pid()) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST_P(WindowStoppedInABattle, EndsAtOnceWithTheBattleProgram) {
  const BattleStopCase& c = GetParam();
  FixtureWorld world;
  world.GrassField().AlwaysMeets("Goblin", "GB", 50, 1).Write();
  const ScriptedBattle battle(world, "exec sleep 1000");
  const png::IndexedImage start = HeadlessScreen(world, "", "start.png");
  const std::filesystem::path startWant = world.Root() / "start-want.ppm";
  WriteExpectedPicture(start, kScaleTwo, startWant);
  const std::filesystem::path got = world.Root() / "got.ppm";

  const std::filesystem::path data = world.Root() / "data";
  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()},
                data);
  ASSERT_EQ(Drive(Display(),
                  {"match:" + startWant.string() + ":" + got.string(), "sleep:3300", "key:Right"}),
            "");
  const std::optional<pid_t> pid = BattleStarted(battle);
  ASSERT_TRUE(pid) << "the battle never started";
  if (c.signal != 0) {
    run.Signal(c.signal);
  } else {
    ASSERT_EQ(Drive(Display(), {"close"}), "");
  }
  EXPECT_EQ(run.Wait(), c.status) << run.Err();
  EXPECT_TRUE(ProcessEnds(*pid)) << "battle process " << *pid << " outlived the game";
  ExpectTheStartKept(Display(), world, data, run.Err(), startWant);
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowStoppedInABattle,
                         testing::Values(BattleStopCase{"BySigterm", SIGTERM, 128 + SIGTERM},
                                         BattleStopCase{"BySigint", SIGINT, 128 + SIGINT},
                                         BattleStopCase{"ByClosingTheWindow", 0, 0}),
                         CaseName());

// Keys typed as a fight opens, a few milliseconds after the step that
// meets the monster: none reaches the fight, whose cursor stays on Attack
// and whose first message stays the opening one.
class KeysTypedAsAFightOpens : public WithVirtualDisplay<testing::TestWithParam<int>> {};

TEST_P(KeysTypedAsAFightOpens, NeverReachIt) {
  const int apartMs = GetParam();
  FixtureWorld world;
  world.GrassField();
  world.AlwaysMeets("Goblin", "GB", 50, 1);
  world.Write();
  std::filesystem::copy_file(RealBattleProgram(), world.GameDir() / "fight.bin");
  std::filesystem::permissions(world.GameDir() / "fight.bin", std::filesystem::perms::owner_all);
  const ScriptedBattle battle(world, "exec ./fight.bin");
  const png::IndexedImage opened = HeadlessScreen(world, "wait=3.1 right", "opened.png");
  std::filesystem::remove(world.GameDir() / "battle.pid");
  const std::filesystem::path want = world.Root() / "opened-want.ppm";
  const std::filesystem::path got = world.Root() / "got.ppm";
  WriteExpectedPicture(opened, kScaleTwo, want);

  WindowRun run(Display(),
                {"--scale", "2", "--scaling", "nearest", "--drive-c", world.Drive().string()});
  // The window's clock is the real one: the step comes after the three
  // seconds that follow start-up. Down would move the cursor to Defend.
  const std::string match = "match:" + want.string() + ":" + got.string();
  ASSERT_EQ(Drive(Display(), {"sleep:3300", "key:Right", "sleep:" + std::to_string(apartMs),
                              "key:Down", match, "sleep:300", match, "close"}),
            "");
  EXPECT_EQ(PictureDifference(got, want), "");
  EXPECT_EQ(run.Wait(), 0) << run.Err();
}

INSTANTIATE_TEST_SUITE_P(Faults, KeysTypedAsAFightOpens, testing::Values(0, 5, 10, 15, 20),
                         [](const testing::TestParamInfo<int>& test) {
                           return std::to_string(test.param) + "ms";
                         });

}  // namespace
}  // namespace velmor::test
