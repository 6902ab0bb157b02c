// A drive serves one run at a time: the game and its battle program talk
// through files of fixed names, so a second run on a drive that another run
// holds says in one line that the world is in use and ends before it
// touches a file. A run also clears the scratch files that runs killed in
// the middle of a write left on the drive, and only those.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// A battle program that says it is fighting, then waits for the test to let
// it go (at most a minute) and answers.
constexpr const char* kWaitingBattle =
    "#!/bin/sh\n"
    ": > fighting\n"
    "i=0\n"
    "while [ ! -e release ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
    "printf ' 12\\r\\n' > passback.tmp\n";

void FightingWorld(FixtureWorld& world) {
  world.GrassField().AlwaysMeets("Ghost", "GB", 20, 1);
  world.RawFile("battle.exe", kWaitingBattle).Write();
  fs::permissions(world.GameDir() / "battle.exe", fs::perms::owner_all);
}

bool AppearsWithinAMinute(const fs::path& file) {
  for (int i = 0; i < 600 && !fs::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return fs::exists(file);
}

TEST(SharedDrive, ASecondRunSaysTheWorldIsInUseAndTouchesNothing) {
  FixtureWorld world;
  FightingWorld(world);
  std::future<RunResult> first =
      std::async(std::launch::async, [&world] { return RunHeadless(world, "wait=3.1 right esc"); });
  const bool fighting = AppearsWithinAMinute(world.GameDir() / "fighting");
  FolderSnapshot during;
  RunResult second;
  if (fighting) {
    during = SnapshotOf(world.GameDir());
    second = RunHeadless(world, "m esc");
  }
  std::ofstream(world.GameDir() / "release") << "";
  const RunResult firstRun = first.get();
  ASSERT_TRUE(fighting) << firstRun.Describe();

  EXPECT_EQ(second.exitStatus, 1) << second.Describe();
  EXPECT_EQ(second.LastErrorLine(), "velmor: the world on " + world.Drive().string() +
                                        " is in use by another velmor run; start this one "
                                        "when that has ended");
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
  EXPECT_FALSE(second.dump) << "the second run wrote no dump";
  FolderSnapshot after = SnapshotOf(world.GameDir());
  after.erase("release");
  during.erase("passback.tmp");
  after.erase("passback.tmp");
  EXPECT_EQ(after, during) << "the second run took no file of the first";

  // The first run went on as if alone, and once it ended the drive is free.
  EXPECT_EQ(firstRun.exitStatus, 0) << firstRun.Describe();
  EXPECT_EQ(firstRun.State()["heroStats"][0], 12);
  fs::remove(world.GameDir() / "release");
  EXPECT_EQ(RunHeadless(world, "esc").exitStatus, 0);
}

// A process that has ended, whose number no process has now.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST(SharedDrive, StaleScratchFilesOfEndedRunsAreRemovedAtTheStart) {
  FixtureWorld world;
  world.GrassField().Write();
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getpid());
  const fs::path game = world.GameDir();
  const std::vector<fs::path> stale = {
      world.Drive() / (".velmor-" + dead + "-1.tmp"),
      game / (".velmor-" + dead + "-17.tmp"),
      game / "passback.tmp.new",
  };
  const std::vector<fs::path> kept = {
      game / (".velmor-" + alive + "-2.tmp"),  // its process is still there
      game / (".velmor-" + dead + "-x.tmp"),   // not the pattern
      game / ("velmor-" + dead + "-3.tmp"),    // not the pattern
      game / "maps" / ("keep.velmor-" + dead + "-4.tmp"),
  };
  for (const fs::path& file : stale) std::ofstream(file) << "left by a killed run";
  for (const fs::path& file : kept) std::ofstream(file) << "not ours to remove";
  // A link of that name belongs to the world, not to a killed battle.
  fs::create_directories(world.Root() / "other");
  fs::create_symlink(world.Root() / "other" / "target", world.Drive() / "passback.tmp.new");

  const RunResult run = RunHeadless(world, "esc");
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  for (const fs::path& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_symlink(world.Drive() / "passback.tmp.new"));
}

}  // namespace
}  // namespace velmor::test
