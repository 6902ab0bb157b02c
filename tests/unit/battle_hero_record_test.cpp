// The battle program's own record of the hero: read whole or not at all,
// started afresh for a new game, and what rest, a win and a loss do to it.

#include <gtest/gtest.h>

#include <string>

#include "battle/fight_text.h"
#include "battle/hero_record.h"
#include "tests/support/case_name.h"

namespace velmor::battle {
namespace {

// Takes one saved record and one hand-off through the steps around a fight: FormatRecord and
// ParseRecord for the text, RecordForFight for going on or starting afresh, OpenFight for the rest
// since the last fight, and CloseFight for what the outcome leaves. CloseFight changes the record
// in place, and the clock it stores is what the next rest is counted from. Level 2 spans
// experience 25 to 74, so the 31 saved here is valid and a test can spoil one value at a time.
HeroRecord Saved() {
  HeroRecord record;
  record.game = 1735032624123456789;
  record.health = 27;
  record.level = 2;
  record.experience = 31;
  record.clock = 36012.5;
  return record;
}

// The hero's 30 is his full health at level 1; the level in the record raises it, so at level 2
// these tests expect 36.
HandOff HandOffWith(int heroHealth) {
  HandOff handOff;
  handOff.hero = Fighter{"DU", "Dude", 30, heroHealth, 200};
  handOff.monster = Fighter{"GW", "Grey Wolf", 24, 24, 12};
  return handOff;
}

TEST(HeroRecord, ReadsBackWhatItWrites) {
  const std::string text = FormatRecord(Saved());
  // The first line is 18 characters, and the carriage return and line feed make it 20.
  EXPECT_EQ(text.substr(0, 20), "velmor hero record\r\n");
  const std::optional<HeroRecord> read = ParseRecord(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->game, Saved().game);
  EXPECT_EQ(read->health, 27);
  EXPECT_EQ(read->level, 2);
  EXPECT_EQ(read->experience, 31);
  EXPECT_DOUBLE_EQ(read->clock, 36012.5);
}

TEST(HeroRecord, ARecordCutShortAnywhereIsNotRead) {
  const std::string whole = FormatRecord(Saved());
  // Stops three bytes short of the whole, so a cut that loses only the last one or two bytes is
  // not tried. Adding 2 to the length, rather than taking 2 from the size, keeps the unsigned sum
  // from wrapping on a very short text.
  for (std::size_t length = 0; length + 2 < whole.size(); ++length) {
    EXPECT_FALSE(ParseRecord(whole.substr(0, length)).has_value()) << "cut at " << length;
  }
}

TEST(HeroRecord, AGarbledRecordIsNotRead) {
  const std::string whole = FormatRecord(Saved());
  // Each pair spoils one rule: the level runs from 1 to 10, a number must fill its field to the
  // end (27x is refused), and the clock stays below the 86400 seconds of a day. The first and last
  // lines must match to the letter.
  for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
           {"level 2", "level 0"},
           {"level 2", "level 11"},
           {"level 2", "level two"},
           {"experience 31", "experience -5"},
           // Only what a fight can leave: experience from the start of the
           // level to below the next one, and not past the most a record
           // holds, however high the level.
           {"experience 31", "experience 24"},
           {"experience 31", "experience 75"},
           {"level 2\r\nexperience 31", "level 10\r\nexperience 2147483640"},
           {"experience 31", "experience 99999999999"},
           {"health 27", "health 27x"},
           {"clock 36012.5000", "clock 86400"},
           {"velmor hero record", "velmor hero recort"},
           {"end", "and"}}) {
    std::string garbled = whole;
    // If the format changes and the old text is not found, replace throws on the bad position, so
    // a pair cannot pass without having spoiled anything.
    garbled.replace(garbled.find(from), from.size(), to);
    EXPECT_FALSE(ParseRecord(garbled).has_value()) << to;
  }
}

struct StartCase {
  const char* name;
  bool haveRecord;
  std::int64_t game;
  int heroHealth;
  bool goesOn;
};

class Start : public ::testing::TestWithParam<StartCase> {};

TEST_P(Start, GoesOnOnlyFromTheSameGameAndHealth) {
  const StartCase& start = GetParam();
  std::optional<HeroRecord> saved;
  if (start.haveRecord) saved = Saved();
  // Both the game number and the health must match the record. OtherHealth brings 30 where 27 was
  // saved, and that alone starts the hero afresh.
  const HeroRecord record =
      RecordForFight(saved, start.game, HandOffWith(start.heroHealth).hero, 40000);
  if (start.goesOn) {
    // The clock stays at the end of the last fight instead of moving to 40000, or the rest since
    // then would be lost.
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.experience, 31);
    EXPECT_DOUBLE_EQ(record.clock, 36012.5);
  } else {
    EXPECT_EQ(record.level, 1);
    EXPECT_EQ(record.experience, 0);
    EXPECT_EQ(record.health, start.heroHealth);
    EXPECT_EQ(record.game, start.game);
    // A fresh record starts its clock now, so a new hero is credited with no rest.
    EXPECT_DOUBLE_EQ(record.clock, 40000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Battle, Start,
    ::testing::Values(StartCase{"SameGame", true, 1735032624123456789, 27, true},
                      StartCase{"NoRecord", false, 1735032624123456789, 27, false},
                      StartCase{"GameStartedAgain", true, 1735032699000000000, 27, false},
                      StartCase{"OtherHealth", true, 1735032624123456789, 30, false}),
    velmor::test::CaseName());

TEST(HeroRecord, RestHealsByTheClockAcrossMidnightUpToFullHealth) {
  EXPECT_EQ(HealthRecovered(36000, 36000), 0);
  // One health for every 4 full seconds: 11 seconds give 2, and the 3 left over count for nothing.
  EXPECT_EQ(HealthRecovered(36000, 36011), 2);
  // A clock that reads earlier than the start has passed midnight: 10 seconds before it and 10
  // after make 20, which is 5 health.
  EXPECT_EQ(HealthRecovered(86390, 10), 5);
  HeroRecord record = Saved();  // level 2: full health 36
  // 12 seconds heal 3, from 27 to 30; the 400 seconds below would heal 100 but stop at the full
  // health of 36.
  EXPECT_EQ(OpenFight(HandOffWith(27), record, 36012.5 + 12).hero.health, 30);
  EXPECT_EQ(OpenFight(HandOffWith(27), record, 36012.5 + 400).hero.health, 36);
  const FightState fight = OpenFight(HandOffWith(27), record, 36012.5);
  EXPECT_EQ(fight.hero.fullHealth, 36);
  // Strength 200 gives a blow of 5 at level 1 and 2 more for each level after it.
  EXPECT_EQ(fight.hero.blow, 7);
  EXPECT_EQ(fight.monster.blow, 4);
}

// What the window's title shows while exploring is what the next fight
// would open with: the level, the rested health and the full health.
TEST(HeroRecord, TheStandingBetweenFightsIsWhatTheNextFightOpensWith) {
  const HeroRecord record = Saved();  // level 2, the last fight at 36012.5
  for (const int health : {0, 1, 27, 36}) {
    for (const double now : {36012.5, 36024.5, 36412.5, 10.0}) {
      const FightState fight = OpenFight(HandOffWith(health), record, now);
      // The 30 must equal the full health that HandOffWith gives the hero, or the two sides would
      // start from different figures.
      const HeroStanding standing = StandingAt(record, 30, health, now);
      EXPECT_EQ(standing.level, fight.heroLevel) << health << " at " << now;
      EXPECT_EQ(standing.health, fight.hero.health) << health << " at " << now;
      EXPECT_EQ(standing.fullHealth, fight.hero.fullHealth) << health << " at " << now;
    }
  }
}

TEST(HeroRecord, AWinGivesExperienceAndEnoughOfItALevel) {
  HeroRecord record = Saved();  // level 3 needs 75
  FightState fight = OpenFight(HandOffWith(27), record, 36012.5);
  fight.hero.health = 20;
  fight.monster.health = 0;
  Aftermath after = CloseFight(record, HandOffWith(27), fight, Outcome::Won, 36100);
  EXPECT_EQ(after.experienceGained, 12 + 8);
  // 31 and 20 make 51, short of 75, and a newLevel of 0 means that no level was gained.
  EXPECT_EQ(after.newLevel, 0);
  EXPECT_EQ(after.health, 20);
  EXPECT_EQ(record.experience, 51);
  EXPECT_EQ(record.health, 20);
  EXPECT_DOUBLE_EQ(record.clock, 36100);

  // Now 70 and 20 make 90, which passes 75. Full health at level 3 is 30 and two steps of 6, so
  // 42.
  record.experience = 70;
  after = CloseFight(record, HandOffWith(27), fight, Outcome::Won, 36200);
  EXPECT_EQ(after.newLevel, 3);
  EXPECT_EQ(record.level, 3);
  EXPECT_EQ(after.health, 42);  // a new level restores him
  EXPECT_EQ(record.health, 42);
}

// A hand-off or a record at the edge of its range keeps every sum in range:
// experience stops at the most a record holds, and a monster of a full
// health below 0 gives none.
TEST(HeroRecord, AWinKeepsTheExperienceWithinWhatARecordHolds) {
  struct EdgeCase {
    int experience;
    int monsterFullHealth;
    int after;
  };
  // The third case stands exactly at the start of the top level, so even a small negative award
  // would push the experience below what that level allows.
  for (const EdgeCase& edge :
       {EdgeCase{kMostExperience - 1, 24, kMostExperience},
        EdgeCase{kMostExperience, 32767, kMostExperience},
        EdgeCase{ExperienceForLevel(kTopLevel), -32768, ExperienceForLevel(kTopLevel)}}) {
    HeroRecord record = Saved();
    record.level = kTopLevel;
    record.experience = edge.experience;
    HandOff handOff = HandOffWith(27);
    handOff.monster.fullHealth = edge.monsterFullHealth;
    FightState fight = OpenFight(handOff, record, 36012.5);
    fight.monster.health = 0;
    const Aftermath after = CloseFight(record, handOff, fight, Outcome::Won, 36100);
    EXPECT_EQ(record.experience, edge.after) << edge.experience << " " << edge.monsterFullHealth;
    EXPECT_GE(after.experienceGained, 0);
    // The record must pass the range checks of ParseRecord, or the hero's next fight could not go
    // on from it.
    EXPECT_TRUE(ParseRecord(FormatRecord(record))) << FormatRecord(record);
  }
}

TEST(HeroRecord, ALossLeavesAThirdOfHealthAndTakesTheLevelsExperience) {
  HeroRecord record = Saved();  // level 2 began at 25
  FightState fight = OpenFight(HandOffWith(27), record, 36012.5);
  fight.hero.health = 0;
  const Aftermath after = CloseFight(record, HandOffWith(27), fight, Outcome::Lost, 36100);
  // A third of the full health of 36, whatever he had when the fight opened.
  EXPECT_EQ(after.health, 12);
  // 31 falls back to 25, where level 2 begins, so the level itself is kept.
  EXPECT_EQ(after.experienceLost, 6);
  EXPECT_EQ(record.experience, 25);
  EXPECT_EQ(record.level, 2);
  EXPECT_EQ(record.health, 12);
  std::string said;
  for (const std::string& line : EndLines("Grey Wolf", after)) {
    EXPECT_LE(line.size(), kMessageColumns);
    said += (said.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(said, "You fall. Much later you wake, with 12 health. You have lost 6 experience.");
}

TEST(HeroRecord, RunningAwayChangesOnlyTheHealthAndTheClock) {
  HeroRecord record = Saved();
  FightState fight = OpenFight(HandOffWith(27), record, 36012.5);
  fight.hero.health = 19;
  const Aftermath after = CloseFight(record, HandOffWith(27), fight, Outcome::Fled, 36100);
  // He keeps the 19 he had left; a loss would have set 12 and taken 6 experience.
  EXPECT_EQ(after.health, 19);
  EXPECT_EQ(record.experience, 31);
  EXPECT_EQ(record.level, 2);
}

}  // namespace
}  // namespace velmor::battle
