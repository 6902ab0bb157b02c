// A battle program that misbehaves: crashes before or after it answers,
// answers with garbage or nothing, or hangs waiting for a key that the key
// script does not have (and even refuses to be asked to stop). The game
// meets each with the behaviour of the hand-off — the exit status of the
// battle is not looked at, passback.tmp is read as it is — or with the
// host's report, the run ends, and the battle's process does not outlive it.

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_battle.h"

namespace velmor::test {
namespace {

constexpr const char* kHangs = "exec sleep 1000";

struct MisbehaviourCase {
  const char* name;
  std::string script;  // the battle's body, after it has noted its pid
  // When the run goes on: the hero's first value afterwards; else the report.
  std::optional<int> heroValue;
  const char* error;
};

MisbehaviourCase GoesOn(const char* name, std::string script, int heroValue) {
  return {name, std::move(script), heroValue, nullptr};
}
MisbehaviourCase Stops(const char* name, std::string script, const char* error) {
  return {name, std::move(script), std::nullopt, error};
}

void PrintTo(const MisbehaviourCase& c, std::ostream* out) { *out << c.name; }

class MisbehavingBattle : public ::testing::TestWithParam<MisbehaviourCase> {};

TEST_P(MisbehavingBattle, EndsTheRunWithoutLeavingItsProcessBehind) {
  const MisbehaviourCase& c = GetParam();
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Map("frst1", FixtureWorld::FilledRows('.')).Sprites();
  world.File("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n20\n1\n").Write();
  const ScriptedBattle battle(world, c.script);

  // One step, three seconds after start-up: one battle. The script ends
  // there, so a battle that asks for a key finds none.
  const RunResult run = RunHeadless(world, "wait=3.1 right");
  EXPECT_FALSE(run.timedOut) << run.Describe();
  const std::optional<pid_t> pid = battle.Pid();
  ASSERT_TRUE(pid) << "the battle never started\n" << run.Describe();
  EXPECT_TRUE(ProcessEnds(*pid)) << "battle process " << *pid << " outlived the game";
  ASSERT_TRUE(run.dump) << run.Describe();
  if (c.heroValue) {
    EXPECT_EQ(run.exitStatus, 0) << run.Describe();
    EXPECT_EQ(run.dump->at("end"), "keys");
    EXPECT_EQ(run.State()["heroStats"][0], *c.heroValue);
  } else {
    EXPECT_EQ(run.exitStatus, 1) << run.Describe();
    EXPECT_EQ(run.LastErrorLine(), c.error) << run.Describe();
  }
}

// A battle that hangs without asking for anything keeps the game waiting
// for it, as the game always waits for its battle. Whatever then ends the
// game from outside — here the battle itself sends it SIGTERM — ends the
// battle too.
TEST(MisbehavingBattle, ThatHangsEndsWithTheGameStoppedFromOutside) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Map("frst1", FixtureWorld::FilledRows('.')).Sprites();
  world.File("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n20\n1\n").Write();
  const ScriptedBattle battle(world, std::string("kill -TERM $PPID\n") + kHangs);

  const RunResult run = RunHeadless(world, "wait=3.1 right");
  EXPECT_FALSE(run.timedOut) << run.Describe();
  EXPECT_EQ(run.signal, SIGTERM) << run.Describe();
  const std::optional<pid_t> pid = battle.Pid();
  ASSERT_TRUE(pid) << "the battle never started\n" << run.Describe();
  EXPECT_TRUE(ProcessEnds(*pid)) << "battle process " << *pid << " outlived the game";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MisbehavingBattle,
    ::testing::Values(
        Stops("CrashesBeforeItAnswers", "kill -SEGV $$", "File not found"),
        GoesOn("CrashesAfterItAnswers", "printf ' 7\\r\\n' > passback.tmp\nkill -SEGV $$", 7),
        // Bytes of no number, a NUL among them, and no line end.
        GoesOn("AnswersWithBinaryGarbage", "printf '\\377\\001\\000\\033 12' > passback.tmp", 0),
        Stops("AnswersWithAnEmptyFile", ": > passback.tmp", "Input past end of file"),
        // The game's key wait on its behalf runs out of keys: the game stops it.
        GoesOn("HangsWaitingForAKey", std::string(kAskForAKey) + kHangs, 30),
        GoesOn("HangsAndIgnoresTheRequestToStop",
               std::string("trap '' TERM\n") + kAskForAKey + kHangs, 30)),
    CaseName());

}  // namespace
}  // namespace velmor::test
