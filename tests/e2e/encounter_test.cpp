// Random encounters on fixture worlds, with a stand-in battle.exe that
// keeps what it was handed and answers a chosen number: the hand-off file,
// the three-second rule, the encounter rate, several sections, the value
// handed back, midnight and a value no 16-bit integer holds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;
// The first step comes after the three seconds that follow start-up.
constexpr const char* kOneCheck = "wait=3.1 right ";

// One section for frst1: one monster kind at `rate` percent.
std::string OneMonster(int rate, const std::string& stat2 = "1") {
  return "//frst1\n1\n" + std::to_string(rate) + "\nGoblin\nGB\n20\n" + stat2 + "\n";
}

// An open field with `encounters` as rndbattl.dat and the stand-in in place.
struct EncounterWorld {
  FixtureWorld world;
  StandInBattle battle;

  explicit EncounterWorld(const std::string& encounters, std::vector<std::string> answers = {" 30"})
      : battle(Written(world, encounters), std::move(answers)) {}

  static const FixtureWorld& Written(FixtureWorld& world, const std::string& encounters) {
    world.GrassField(kGrass).Map("frst2", FixtureWorld::FilledRows('.'));
    world.File("rndbattl.dat", encounters).Write();
    return world;
  }
};

// The clock as ClockSeconds gives it, in whole ticks of 65536 / 1193180 s.
double TickFloor(double seconds) {
  const double tick = 65536.0 / 1193180.0;
  return std::floor(seconds / tick + 1e-6) * tick;
}

TEST(Encounter, HandsOverTheHeroAndTheMonsterInNineteenDosLines) {
  EncounterWorld setup(OneMonster(100));
  RunResult run = RunHeadless(setup.world, kOneCheck);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  ASSERT_EQ(setup.battle.Count(), 1) << run.Describe();
  EXPECT_EQ(setup.battle.HandOffBytes(1),
            "2\r\n"
            "DU\r\nDude\r\nL\r\n6\r\n288\r\n136\r\n 30\r\n 30\r\n 200\r\n"
            "GB\r\nGoblin\r\nR\r\n4\r\n20\r\n136\r\n20\r\n20\r\n 1\r\n");
  // The monster stays in the record for the next encounter, and the dump shows it.
  EXPECT_EQ(run.State()["lastMonster"],
            nlohmann::json({{"name", "Goblin"}, {"code", "GB"}, {"stat1", "20"}, {"stat2", 1.0}}));
}

TEST(Encounter, MonsterFirstValueIsHandedOverExactlyAsWritten) {
  EncounterWorld setup("//frst1\n1\n100\nOrc\nOR\n 12 strong\n3\n");
  RunResult run = RunHeadless(setup.world, kOneCheck);
  ASSERT_EQ(setup.battle.Count(), 1) << run.Describe();
  const std::vector<std::string> lines = setup.battle.HandOff(1);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[16], " 12 strong");
  EXPECT_EQ(lines[17], " 12 strong");
}

TEST(Encounter, SecondValueIsRandomisedBetweenVAndTwiceVLessOne) {
  EncounterWorld setup(OneMonster(100, "10"));
  constexpr int kChecks = 12;
  RunResult run = RunHeadless(setup.world, RepeatKey("wait=3.1 right", kChecks));
  ASSERT_EQ(setup.battle.Count(), kChecks) << run.Describe();
  std::set<std::string> seen;
  for (int n = 1; n <= kChecks; ++n) seen.insert(setup.battle.HandOff(n).at(18));
  for (const std::string& value : seen) {
    const int number = std::stoi(value);
    EXPECT_GE(number, 10) << value;
    EXPECT_LE(number, 19) << value;
    EXPECT_EQ(value, " " + std::to_string(number));
  }
  EXPECT_GT(seen.size(), 1u) << "the second value is never randomised";
}

TEST(Encounter, ChecksAreAtLeastThreeSecondsApartFromTheLastEvaluatedOne) {
  EncounterWorld setup(OneMonster(100));
  // Start-up at 36000; steps at 36002.9 (too soon), 36003.1 (battle),
  // 36006.0 (too soon: three seconds from the end of that check) and 36006.2.
  RunResult run =
      RunHeadless(setup.world, "wait=2.9 right wait=0.2 right wait=2.9 right wait=0.2 right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(setup.battle.Count(), 2);
  EXPECT_DOUBLE_EQ(run.State()["lastEncounterCheck"].get<double>(),
                   static_cast<float>(TickFloor(36006.2)));
}

struct RateCase {
  const char* name;
  std::string encounters;
  int battles;
};

class EncounterRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(EncounterRate, DecidesWhetherAnEvaluatedCheckStartsABattle) {
  EncounterWorld setup(GetParam().encounters);
  RunResult run = RunHeadless(setup.world, RepeatKey("wait=3.1 right", 3));
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(setup.battle.Count(), GetParam().battles);
  // Every one of the three checks was evaluated, battle or not.
  EXPECT_DOUBLE_EQ(run.State()["lastEncounterCheck"].get<double>(),
                   static_cast<float>(TickFloor(36009.3)));
}

INSTANTIATE_TEST_SUITE_P(Encounters, EncounterRate,
                         ::testing::Values(RateCase{"RateZero", OneMonster(0), 0},
                                           RateCase{"RateHundred", OneMonster(100), 3},
                                           RateCase{"NoSectionForTheMap",
                                                    "//frst2\n1\n100\nGoblin\nGB\n20\n1\n", 0}),
                         CaseName());

TEST(Encounter, TwoSectionsOfTheMapGiveTwoBattlesWithTheSamePick) {
  EncounterWorld setup(
      "//frst1\n2\n100\nAnt\nA1\n5\n1\nBee\nA2\n6\n1\n"
      "free text between the sections\n"
      "//FRST1\n2\n100\nCat\nB1\n7\n1\nDog\nB2\n8\n1\n");
  RunResult run = RunHeadless(setup.world, RepeatKey("wait=3.1 right", 4));
  ASSERT_EQ(setup.battle.Count(), 8) << run.Describe();
  for (int check = 0; check < 4; ++check) {
    const std::string first = setup.battle.HandOff(2 * check + 1).at(10);
    const std::string second = setup.battle.HandOff(2 * check + 2).at(10);
    ASSERT_TRUE(first == "A1" || first == "A2") << first;
    EXPECT_EQ(second, "B" + first.substr(1)) << "check " << check + 1;
  }
}

TEST(Encounter, TheValueHandedBackGoesToTheNextBattle) {
  EncounterWorld setup(OneMonster(100), {" 12", "-3"});
  RunResult run = RunHeadless(setup.world, RepeatKey("wait=3.1 right", 2));
  ASSERT_EQ(setup.battle.Count(), 2) << run.Describe();
  const std::vector<std::string> second = setup.battle.HandOff(2);
  EXPECT_EQ(second.at(7), " 30");
  EXPECT_EQ(second.at(8), " 12");
  EXPECT_EQ(run.State()["heroStats"][0], -3);
  EXPECT_EQ(run.State()["heroBaseStats"][0], 30);
  // The hero stays where the step took him.
  EXPECT_EQ(run.State()["heroCol"], 11);
}

struct ClockCase {
  const char* name;
  std::string keys;
  int battles;
  double lastCheck;
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class EncounterClock : public ::testing::TestWithParam<ClockCase> {};

// Time is counted across midnight where the clock wrapped, and only there:
// a clock set back has passed no midnight and gives no second battle.
TEST_P(EncounterClock, CountsAcrossMidnightOnlyWhereTheClockWrapped) {
  const ClockCase& c = GetParam();
  EncounterWorld setup(OneMonster(100));
  RunResult run = RunHeadless(setup.world, c.keys);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(setup.battle.Count(), c.battles);
  EXPECT_DOUBLE_EQ(run.State()["lastEncounterCheck"].get<double>(),
                   static_cast<float>(TickFloor(c.lastCheck)));
}

INSTANTIATE_TEST_SUITE_P(
    Encounters, EncounterClock,
    ::testing::Values(
        // Start-up at 86398; at 0.5 only 2.5 s have passed; at 1.1, 3.1 s have.
        ClockCase{"AcrossMidnight", "clock=86398 wait=2.5 right wait=0.6 right", 1, 1.1},
        // Idle from late evening to the next morning.
        ClockCase{"AcrossMidnightAfterHours", "clock=80000 wait=3.1 right wait=30000 right", 2,
                  23603.1},
        // Set back by an hour, as at the end of daylight saving time, and to
        // early morning: no check until 36006.1 comes round again.
        ClockCase{"SetBackAnHour", "wait=3.1 right clock=32403.1 right wait=5 right", 1, 36003.1},
        ClockCase{"SetBackToEarlyMorning", "wait=3.1 right clock=100 right", 1, 36003.1}),
    CaseName());

struct AnswerCase {
  const char* name;
  std::string answer;
  int stored;  // when the run goes on
  bool overflows;
};

class BattleAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BattleAnswer, IsStoredRoundedOrStopsWithOverflow) {
  const AnswerCase& answer = GetParam();
  EncounterWorld setup(OneMonster(100), {answer.answer});
  RunResult run = RunHeadless(setup.world, kOneCheck);
  ASSERT_TRUE(run.dump) << run.Describe();
  if (answer.overflows) {
    EXPECT_EQ(run.dump->at("end"), "error");
    EXPECT_EQ(run.dump->at("error"), "Overflow");
    EXPECT_EQ(run.LastErrorLine(), "Overflow");
    EXPECT_EQ(run.State()["heroStats"][0], 30);
  } else {
    EXPECT_EQ(run.dump->at("end"), "keys") << run.Describe();
    EXPECT_EQ(run.State()["heroStats"][0], answer.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Encounters, BattleAnswer,
                         ::testing::Values(AnswerCase{"Largest", "32767", 32767, false},
                                           AnswerCase{"Smallest", "-32768", -32768, false},
                                           AnswerCase{"HalfGoesToEven", " 12.5", 12, false},
                                           AnswerCase{"NoNumberIsZero", "lost", 0, false},
                                           AnswerCase{"AboveTheLargest", "32768", 0, true},
                                           AnswerCase{"BelowTheSmallest", "-40000", 0, true}),
                         CaseName());

TEST(Encounter, AMissingBattleProgramLeavesFileNotFound) {
  EncounterWorld setup(OneMonster(100));
  std::filesystem::remove(setup.world.GameDir() / "battle.exe");
  RunResult run = RunHeadless(setup.world, kOneCheck);
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.dump->at("error"), "File not found");
}

}  // namespace
}  // namespace velmor::test
