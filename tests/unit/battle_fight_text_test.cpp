// What the fight says: the monster by its name, plain numbers, and lines
// that fit the dialogue box.

#include <gtest/gtest.h>

#include <string>

#include "battle/fight_text.h"
#include "tests/support/case_name.h"

namespace velmor::battle {
namespace {

// Feeds hand-built round reports to RoundLines, and a name with a rest figure to OpeningLines,
// then compares the wording; no fight is played and no dice are thrown. Joined holds the lines
// against kMessageColumns and glues them with single blanks, so an expected text does not depend
// on where a line was broken. Report makes the plain round, and Killed and With turn it into the
// special ones.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), kMessageColumns) << line;
    text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

// monsterStruck is set even for a blow of 0, because GuardHolds expects a sentence about the
// monster's failed attempt.
RoundReport Report(Action action, int heroDealt, int monsterDealt) {
  RoundReport report;
  report.action = action;
  report.heroDealt = heroDealt;
  report.monsterDealt = monsterDealt;
  report.monsterStruck = true;
  return report;
}

struct SayCase {
  const char* name;
  RoundReport report;
  const char* said;
};

// Works on its own copy of the report and returns it, so calls nest: Blocked sets gatheredBlow
// first and blocked around it.
RoundReport With(RoundReport report, bool RoundReport::*flag) {
  report.*flag = true;
  return report;
}

class Say : public ::testing::TestWithParam<SayCase> {};

TEST_P(Say, NamesTheMonsterAndThePlainNumbers) {
  EXPECT_EQ(Joined(RoundLines("Grey Wolf", GetParam().report)), GetParam().said);
}

// The monster died before it could strike back, so monsterStruck is cleared and the text must end
// after the hero's blow.
RoundReport Killed() {
  RoundReport report = Report(Action::Attack, 6, 0);
  report.monsterStruck = false;
  report.outcome = Outcome::Won;
  return report;
}

INSTANTIATE_TEST_SUITE_P(
    Battle, Say,
    ::testing::Values(
        SayCase{"Exchange", Report(Action::Attack, 6, 3),
                "You hit the grey wolf for 6. The grey wolf hits you for 3."},
        SayCase{"Killing", Killed(), "You hit the grey wolf for 6."},
        SayCase{"Gathering", With(Report(Action::Attack, 6, 3), &RoundReport::gathersNext),
                "You hit the grey wolf for 6. The grey wolf hits you for 3. The grey wolf "
                "gathers itself for a great blow."},
        SayCase{"GreatBlow", With(Report(Action::Attack, 6, 12), &RoundReport::gatheredBlow),
                "You hit the grey wolf for 6. The grey wolf strikes hard! You lose 12 health."},
        SayCase{"Blocked",
                With(With(Report(Action::Defend, 0, 0), &RoundReport::gatheredBlow),
                     &RoundReport::blocked),
                "You raise your guard. You block the great blow of the grey wolf."},
        SayCase{"GuardHolds", Report(Action::Defend, 0, 0),
                "You raise your guard. The grey wolf cannot get past your guard."},
        SayCase{"RunFails", With(Report(Action::Run, 0, 4), &RoundReport::runFailed),
                "You try to run, but cannot get away! The grey wolf hits you for 4."}),
    velmor::test::CaseName());

TEST(FightText, LongWordsAndNamesStayWithinTheBox) {
  // Fifty letters without a blank leave no gap between words to break a line at.
  const std::string name(50, 'Q');
  for (const std::string& line : OpeningLines(name, 7)) EXPECT_LE(line.size(), kMessageColumns);
  EXPECT_EQ(Joined(OpeningLines("Deep Troll", 7)),
            "The deep troll attacks! You have rested and won back 7 health.");
  // A rest that gave 0 health is not mentioned at all.
  EXPECT_EQ(Joined(OpeningLines("Deep Troll", 0)), "The deep troll attacks!");
}

}  // namespace
}  // namespace velmor::battle
