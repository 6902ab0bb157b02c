// The fight's rules: the blow a strength gives and what one round does.

#include "battle/battle_rules.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace velmor::battle {
namespace {

struct BlowCase {
  const char* name;
  int strength;
  int damage;
};

class Blow : public ::testing::TestWithParam<BlowCase> {};

TEST_P(Blow, IsATenthOfTheStrengthRoundedAndAtLeastOne) {
  EXPECT_EQ(BlowDamage(GetParam().strength), GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Battle, Blow,
                         ::testing::Values(BlowCase{"Hero", 200, 20}, BlowCase{"HalfUp", 15, 2},
                                           BlowCase{"BelowHalf", 14, 1}, BlowCase{"Weak", 1, 1},
                                           BlowCase{"Zero", 0, 1}, BlowCase{"Negative", -50, 1}),
                         velmor::test::CaseName());

HandOff Fight(int heroHealth, int heroStrength, int monsterHealth, int monsterStrength) {
  HandOff fight;
  fight.hero = Fighter{"DU", "Dude", 30, heroHealth, heroStrength};
  fight.monster = Fighter{"GB", "Goblin", monsterHealth, monsterHealth, monsterStrength};
  return fight;
}

struct RoundCase {
  const char* name;
  HandOff before;
  Action action;
  int heroAfter;
  int monsterAfter;
  Outcome outcome;
};

class Round : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round, ChangesBothHealthsByTheRules) {
  const RoundCase& round = GetParam();
  HandOff fight = round.before;
  const RoundReport report = PlayRound(fight, round.action);
  EXPECT_EQ(fight.hero.health, round.heroAfter);
  EXPECT_EQ(fight.monster.health, round.monsterAfter);
  EXPECT_EQ(report.outcome, round.outcome);
  EXPECT_EQ(report.heroDealt, round.before.monster.health - round.monsterAfter);
  EXPECT_EQ(report.monsterDealt, round.before.hero.health - round.heroAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Battle, Round,
    ::testing::Values(
        RoundCase{"AttackBothStrike", Fight(30, 200, 50, 30), Action::Attack, 27, 30,
                  Outcome::Going},
        RoundCase{"AttackThatKillsTakesNoBlowBack", Fight(30, 200, 20, 30), Action::Attack, 30, 0,
                  Outcome::Won},
        RoundCase{"OverkillStopsAtZero", Fight(30, 200, 5, 30), Action::Attack, 30, 0,
                  Outcome::Won},
        RoundCase{"DefendHalvesTheBlow", Fight(30, 200, 50, 30), Action::Defend, 29, 50,
                  Outcome::Going},
        RoundCase{"DefendAgainstAOneBlowTakesNothing", Fight(30, 200, 50, 1), Action::Defend, 30,
                  50, Outcome::Going},
        RoundCase{"BlowBackThatKills", Fight(2, 10, 50, 30), Action::Attack, 0, 49, Outcome::Lost},
        RoundCase{"RunEndsWithNoBlow", Fight(30, 200, 50, 30), Action::Run, 30, 50, Outcome::Fled}),
    velmor::test::CaseName());

TEST(BattleRules, AFighterWithoutHealthEndsTheFightBeforeItStarts) {
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(0, 200, 20, 1)), Outcome::Lost);
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(-4, 200, 20, 1)), Outcome::Lost);
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(30, 200, 0, 1)), Outcome::Won);
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(30, 200, 20, 1)), Outcome::Going);
}

}  // namespace
}  // namespace velmor::battle
