// A battle program that misbehaves: crashes before or after it answers,
// answers with garbage or nothing, or hangs waiting for a key that the key
// script does not have (and even refuses to be asked to stop), starts
// processes of its own, or scribbles on the shared screen record. The game
// meets each with the behaviour of the hand-off — the exit status of the
// battle is not looked at, passback.tmp is read as it is, an old one is
// never taken for a new answer — or with the host's report, the run ends,
// and no process of the battle's outlives it. And the real battle program
// keeps its own writes on the drive.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "hosts/machine/machine.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/scripted_battle.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

constexpr const char* kHangs = "exec sleep 1000";

// A goblin's health: the hero's first blow fells it.
constexpr int kFallsAtTheFirstBlow = 1;

// The field every fight here is met on: frst1 all grass, where every step
// three seconds after the last check meets a goblin of `goblinHealth`.
// Left unwritten, so that a test can add files of its own.
FixtureWorld& GoblinField(FixtureWorld& world, int goblinHealth = 20) {
  return world.GrassField().AlwaysMeets("Goblin", "GB", goblinHealth, 1);
}

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  GoblinField(world).Write();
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

// A battle that leaves no answer of its own: the answer an earlier fight
// left in passback.tmp is not taken for it. The game stops with the host's
// report, standard error says how the battle program ended, and the old
// answer is gone.
struct NoAnswerCase {
  const char* name;
  std::optional<std::string> script;  // nothing: the world has no battle.exe
  const char* howItEnded;             // on standard error; nullptr: nothing said
};

void PrintTo(const NoAnswerCase& c, std::ostream* out) { *out << c.name; }

class BattleWithoutAnswer : public ::testing::TestWithParam<NoAnswerCase> {};

TEST_P(BattleWithoutAnswer, NeverTakesTheAnswerOfAnEarlierFight) {
  const NoAnswerCase& c = GetParam();
  FixtureWorld world;
  GoblinField(world).File("passback.tmp", " 99\n").Write();
  std::optional<ScriptedBattle> battle;
  if (c.script) battle.emplace(world, *c.script);

  const RunResult run = RunHeadless(world, "wait=3.1 right");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "File not found") << run.Describe();
  EXPECT_EQ(run.State()["heroStats"][0], 30);
  EXPECT_FALSE(std::filesystem::exists(world.GameDir() / "passback.tmp"));
  if (c.howItEnded) {
    EXPECT_NE(run.err.find(c.howItEnded), std::string::npos) << run.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BattleWithoutAnswer,
    ::testing::Values(NoAnswerCase{"Crashes", "kill -SEGV $$", "battle.exe was ended by signal 11"},
                      NoAnswerCase{"ExitsEarly", "exit 3", "battle.exe ended with exit status 3"},
                      NoAnswerCase{"EndsWellWithoutAnswering", "exit 0", nullptr},
                      NoAnswerCase{"IsMissing", std::nullopt, nullptr}),
    CaseName());

// Processes the battle program starts are ended with it: when it ends,
// even when one of them still holds the link to the game, whose fight then
// ends at once; and when the game is stopped from outside.
struct HelperCase {
  const char* name;
  std::string script;
  std::optional<int> heroValue;  // when the run ends with its keys
  int stopSignal;                // else the signal that stops the game
};

HelperCase EndsWithKeys(const char* name, std::string script, int heroValue) {
  return {name, std::move(script), heroValue, 0};
}
HelperCase StoppedBy(const char* name, int signalNumber) {
  return {
      name,
      std::string(kStartsAHelper) + "kill -" + std::to_string(signalNumber) + " $PPID\n" + kHangs,
      std::nullopt, signalNumber};
}

void PrintTo(const HelperCase& c, std::ostream* out) { *out << c.name; }

class BattleWithHelper : public ::testing::TestWithParam<HelperCase> {};

TEST_P(BattleWithHelper, LeavesNoProcessOfItsOwnBehind) {
  const HelperCase& c = GetParam();
  FixtureWorld world;
  GoblinField(world).Write();
  const ScriptedBattle battle(world, c.script);

  const RunResult run = RunHeadless(world, "wait=3.1 right");
  EXPECT_FALSE(run.timedOut) << run.Describe();
  const std::optional<pid_t> helper = battle.HelperPid();
  ASSERT_TRUE(helper) << "the helper never started\n" << run.Describe();
  EXPECT_TRUE(ProcessEnds(*helper)) << "helper process " << *helper << " outlived the battle";
  if (c.heroValue) {
    ASSERT_TRUE(run.dump) << run.Describe();
    EXPECT_EQ(run.exitStatus, 0) << run.Describe();
    EXPECT_EQ(run.State()["heroStats"][0], *c.heroValue);
  } else {
    EXPECT_EQ(run.signal, c.stopSignal) << run.Describe();
  }
}

constexpr const char* kAnswers7 = "printf ' 7\\r\\n' > passback.tmp\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BattleWithHelper,
    ::testing::Values(
        EndsWithKeys("ThatOutlivesIt", std::string(kStartsAHelper) + kAnswers7, 7),
        EndsWithKeys("ThatHoldsTheLink", std::string(kStartsAHelperHoldingTheLink) + kAnswers7, 7),
        // The game's key wait on the battle's behalf runs out of keys.
        EndsWithKeys("WhenTheKeysRunOut", std::string(kStartsAHelper) + kAskForAKey + kHangs, 30),
        StoppedBy("WhenTheGameIsStoppedBySigterm", SIGTERM),
        StoppedBy("WhenTheGameIsStoppedBySighup", SIGHUP)),
    CaseName());

// A battle program that leaves the shared screen record in a state no
// screen could be in, or tries to take the memory away under the game: the
// game goes on with a screen it can use, and its palette reload after the
// fight gives the world's colours.
struct ScreenRecordCase {
  const char* name;
  std::string script;
};

void PrintTo(const ScreenRecordCase& c, std::ostream* out) { *out << c.name; }

// Shell text that writes the 32-bit value into the shared screen record's
// field at `offset`.
std::string StoresInScreenRecord(std::size_t offset, std::int32_t value) {
  std::string escaped;
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    const unsigned byte = (bits >> (8 * i)) & 0xFF;
    escaped += "\\" + std::to_string(byte >> 6) + std::to_string((byte >> 3) & 7) +
               std::to_string(byte & 7);
  }
  return "printf '" + escaped +
         "' | dd of=/dev/fd/$VELMOR_SCREEN_FD bs=1 seek=" + std::to_string(offset) +
         " conv=notrunc 2>/dev/null\n";
}

class BattleScreenRecord : public ::testing::TestWithParam<ScreenRecordCase> {};

TEST_P(BattleScreenRecord, CannotTakeTheGameOutOfItsTables) {
  const ScreenRecordCase& c = GetParam();
  FixtureWorld world;
  GoblinField(world).Write();
  const ScriptedBattle battle(world, c.script + kAnswers7);

  const RunResult run = RunHeadless(world, "wait=3.1 right");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.dump->at("end"), "keys");
  EXPECT_EQ(run.State()["heroStats"][0], 7);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(run.dump->at("palette")[i], nlohmann::json(FixtureWorld::DefaultPaletteEntry(i)))
        << "entry " << i;
  }
  EXPECT_TRUE(ShowsMapAroundHero(run.Screen(), world, "frst1", 6, 10));
}

using machine::ScreenState;

INSTANTIATE_TEST_SUITE_P(
    Faults, BattleScreenRecord,
    ::testing::Values(
        ScreenRecordCase{"ColourTableIndexOutOfRange",
                         StoresInScreenRecord(offsetof(ScreenState, dacIndex), 100000)},
        ScreenRecordCase{"ColourComponentOutOfRange",
                         StoresInScreenRecord(offsetof(ScreenState, dacComponent), 7)},
        ScreenRecordCase{"EveryFieldOutOfRange",
                         StoresInScreenRecord(offsetof(ScreenState, palette), -1) +
                             StoresInScreenRecord(offsetof(ScreenState, dacIndex), -5) +
                             StoresInScreenRecord(offsetof(ScreenState, dacComponent), -1) +
                             StoresInScreenRecord(offsetof(ScreenState, textRow), 99) +
                             StoresInScreenRecord(offsetof(ScreenState, textColumn), -40) +
                             StoresInScreenRecord(offsetof(ScreenState, wrapPending), 0x02020202)},
        // The size is sealed: the truncation fails, and the game never
        // touches memory that is not there.
        ScreenRecordCase{"ShrinksTheSharedMemory",
                         "truncate -s 0 /dev/fd/$VELMOR_SCREEN_FD 2>/dev/null\n"}),
    CaseName());

// A battle that hangs without asking for anything keeps the game waiting
// for it, as the game always waits for its battle. Whatever then ends the
// game from outside — here the battle itself sends it SIGTERM — ends the
// battle too.
TEST(MisbehavingBattle, ThatHangsEndsWithTheGameStoppedFromOutside) {
  FixtureWorld world;
  GoblinField(world).Write();
  const ScriptedBattle battle(world, std::string("kill -TERM $PPID\n") + kHangs);

  const RunResult run = RunHeadless(world, "wait=3.1 right");
  EXPECT_FALSE(run.timedOut) << run.Describe();
  EXPECT_EQ(run.signal, SIGTERM) << run.Describe();
  const std::optional<pid_t> pid = battle.Pid();
  ASSERT_TRUE(pid) << "the battle never started\n" << run.Describe();
  EXPECT_TRUE(ProcessEnds(*pid)) << "battle process " << *pid << " outlived the game";
}

// The real battle program's writes are confined as the game's are: a
// world that has planted a link where it writes reaches nothing outside
// the drive through it.
struct PlantedLinkCase {
  const char* name;
  const char* link;   // in the game directory, to a file outside the drive
  const char* error;  // the report the run ends with; nullptr: the fight is won
};

void PrintTo(const PlantedLinkCase& c, std::ostream* out) { *out << c.name; }

class BattleProgramWrites : public ::testing::TestWithParam<PlantedLinkCase> {};

TEST_P(BattleProgramWrites, StayOnTheDriveThroughAPlantedLink) {
  const PlantedLinkCase& c = GetParam();
  FixtureWorld world;
  GoblinField(world, kFallsAtTheFirstBlow).Write();
  PlaceRealBattle(world);
  const std::filesystem::path outside = world.Root() / "outside.txt";
  { std::ofstream(outside, std::ios::binary) << "precious"; }
  std::filesystem::create_symlink(outside, world.GameDir() / c.link);

  // Enter wins the fight unhurt; one more key returns to the game.
  const RunResult run = RunHeadless(world, "wait=3.1 right enter x");
  EXPECT_EQ(ReadWhole(outside), "precious");
  ASSERT_TRUE(run.dump) << run.Describe();
  if (c.error == nullptr) {
    EXPECT_EQ(run.exitStatus, 0) << run.Describe();
    EXPECT_EQ(run.State()["heroStats"][0], 30);
    EXPECT_EQ(ReadWhole(world.GameDir() / "passback.tmp"), " 30\r\n");
  } else {
    EXPECT_EQ(run.exitStatus, 1) << run.Describe();
    EXPECT_EQ(run.LastErrorLine(), c.error) << run.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, BattleProgramWrites,
                         ::testing::Values(
                             // Once the battle program's own scratch names.
                             PlantedLinkCase{"AtAScratchName", "passback.tmp.new", nullptr},
                             PlantedLinkCase{"AtTheRecordsScratchName", "hero.rec.new", nullptr},
                             // Its record: refused, and the fight's answer still given.
                             PlantedLinkCase{"AtTheRecord", "hero.rec", nullptr},
                             // The game clears the old answer before the fight and will not go
                             // through a link that leaves the drive to do it.
                             PlantedLinkCase{"AtTheAnswer", "passback.tmp", "Path not found"}),
                         CaseName());

// What the battle program reads besides the game's hand-off, its own record,
// is read only as a plain file of the drive: a link planted there that leads
// off the drive, or a pipe that would keep it waiting for ever, reads as no
// record, and the fight goes on from a fresh one.
class BattleProgramReads : public ::testing::TestWithParam<const char*> {};

TEST_P(BattleProgramReads, TakeTheRecordOnlyFromAPlainFileOfTheDrive) {
  FixtureWorld world;
  GoblinField(world, kFallsAtTheFirstBlow).Write();
  PlaceRealBattle(world);
  const std::filesystem::path record = world.GameDir() / "hero.rec";
  if (std::string(GetParam()) == "pipe") {
    ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
  } else {
    const std::filesystem::path outside = world.Root() / "outside.rec";
    { std::ofstream(outside, std::ios::binary) << "velmor hero record\n"; }
    std::filesystem::create_symlink(outside, record);
  }
  const RunResult run = RunHeadless(world, "wait=3.1 right enter x");
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(ReadWhole(world.GameDir() / "passback.tmp"), " 30\r\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, BattleProgramReads, ::testing::Values("link", "pipe"),
                         [](const auto& param) { return std::string(param.param); });

// The battle program started by hand with a screen descriptor that is not
// the game's sealed shared memory (here a small file) refuses it in one line.
TEST(BattleProgramStartedByHand, RefusesAScreenThatIsNotTheGames) {
  FixtureWorld world;
  world.File("passtuff.tmp",
             "2\nDU\nDude\nL\n6\n288\n136\n 30\n 30\n 200\n"
             "GB\nGoblin\nR\n4\n20\n136\n50\n50\n 1\n");
  world.File("small.bin", "tiny").Write();
  const BattleRun run = RunRealBattleIn(world.GameDir(), {"VELMOR_HOST_FD=3", "VELMOR_SCREEN_FD=4"},
                                        {{3, "/dev/null"}, {4, world.GameDir() / "small.bin"}});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_NE(run.err.find("VELMOR_SCREEN_FD"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(std::filesystem::exists(world.GameDir() / "passback.tmp"));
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
