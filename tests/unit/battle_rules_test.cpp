// The fight's rules: the blows a level and a strength give, and what one
// round does, with dice whose every throw the case names.

#include "battle/battle_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/case_name.h"

namespace velmor::battle {
namespace {

// Checks the arithmetic of a fight on its own: the blows, full health and run chance first, then
// single rounds through PlayRound. PlayRound changes the FightState it is given and also returns a
// report, and the round test holds the two against each other. Dice::Loaded fixes the throws, so
// each case has one exact result; the last test covers seeded dice instead.
TEST(BattleRules, BlowsAndHealthGrowWithTheLevel) {
  EXPECT_EQ(HeroBlow(200, 1), 5);
  // Each level above the first adds 2 to the blow: 5 and 3 times 2 make 11. Full health grows by 6
  // a level, so 30 becomes 54 at level 5.
  EXPECT_EQ(HeroBlow(200, 4), 11);
  EXPECT_EQ(HeroBlow(0, 1), 1);
  EXPECT_EQ(HeroFullHealth(30, 1), 30);
  EXPECT_EQ(HeroFullHealth(30, 5), 54);
  // A third of the strength to the nearest whole number: 10 gives 3 and 11 gives 4. The result
  // never drops below 1, even for a negative strength.
  EXPECT_EQ(MonsterBlow(9), 3);
  EXPECT_EQ(MonsterBlow(10), 3);
  EXPECT_EQ(MonsterBlow(11), 4);
  EXPECT_EQ(MonsterBlow(1), 1);
  EXPECT_EQ(MonsterBlow(-40), 1);
}

TEST(BattleRules, RunIsLikelierAgainstWeakMonstersAndNeverSure) {
  FightState fight;
  fight.heroLevel = 1;
  fight.monster.blow = 2;
  // Every point of the monster's blow costs 3 in the hundred, so 10 points more bring 59 down to
  // 29. The chance is held between 15 and 90, which the last two checks reach.
  EXPECT_EQ(RunChance(fight), 59);
  fight.monster.blow = 12;
  EXPECT_EQ(RunChance(fight), 29);
  fight.monster.blow = 40;
  EXPECT_EQ(RunChance(fight), 15);
  fight.heroLevel = 10;
  fight.monster.blow = 1;
  EXPECT_EQ(RunChance(fight), 90);
}

// Hero: 30 health, blow 5. Monster: blow 4 (its dice add 0 .. 2).
FightState Fight(int heroHealth, int monsterHealth, bool gathering = false) {
  FightState fight;
  // A side is its health, its full health and its blow, in that order.
  fight.hero = Side{heroHealth, 30, 5};
  fight.monster = Side{monsterHealth, monsterHealth, 4};
  fight.monsterGathering = gathering;
  return fight;
}

// How many throws a case needs depends on its course. Defending uses no hero dice, and a run
// throws for the escape first. A fight that ends, or a gathered blow, is followed by no gather
// throw.
struct RoundCase {
  const char* name;
  FightState before;
  Action action;
  std::vector<int> throws;  // in the order the round throws them
  int heroAfter;
  int monsterAfter;
  Outcome outcome;
  bool gathersNext;
};

class Round : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round, ChangesBothHealthsByTheRules) {
  const RoundCase& round = GetParam();
  FightState fight = round.before;
  Dice dice = Dice::Loaded(round.throws);
  const RoundReport report = PlayRound(fight, round.action, dice);
  EXPECT_EQ(fight.hero.health, round.heroAfter);
  EXPECT_EQ(fight.monster.health, round.monsterAfter);
  EXPECT_EQ(report.outcome, round.outcome);
  // The damage reported is the health really lost: in OverkillStopsAtZero a blow of 7 against 3
  // health counts as 3.
  EXPECT_EQ(report.heroDealt, round.before.monster.health - round.monsterAfter);
  EXPECT_EQ(report.monsterDealt, round.before.hero.health - round.heroAfter);
  EXPECT_EQ(report.gathersNext, round.gathersNext);
  // The flag must also be left in the state, since that is where the next round learns that the
  // blow is a gathered one.
  EXPECT_EQ(fight.monsterGathering, round.gathersNext);
}

// With no dice added, 20 less 5 leaves the monster 15 and 30 less 4 leaves the hero 26. A gathered
// blow is doubled after its dice: 4 and 1 make 5, so 10 is taken and 20 left. Defending halves an
// ordinary blow and rounds down, so 5 costs 2 and leaves 28. The throws of 10 and 90 for running
// lie clear of the chance against a blow of 4.
INSTANTIATE_TEST_SUITE_P(
    Battle, Round,
    ::testing::Values(
        // hero dice, monster dice, gather throw (25 and over: no)
        RoundCase{"AttackBothStrike",
                  Fight(30, 20),
                  Action::Attack,
                  {0, 0, 99},
                  26,
                  15,
                  Outcome::Going,
                  false},
        RoundCase{"DiceAddUpToHalfTheBlow",
                  Fight(30, 20),
                  Action::Attack,
                  {2, 2, 99},
                  24,
                  13,
                  Outcome::Going,
                  false},
        RoundCase{"AttackThatKillsTakesNoBlowBack",
                  Fight(30, 5),
                  Action::Attack,
                  {0},
                  30,
                  0,
                  Outcome::Won,
                  false},
        RoundCase{
            "OverkillStopsAtZero", Fight(30, 3), Action::Attack, {2}, 30, 0, Outcome::Won, false},
        RoundCase{"AnOrdinaryBlowMayBeFollowedByGathering",
                  Fight(30, 20),
                  Action::Attack,
                  {0, 0, 24},
                  26,
                  15,
                  Outcome::Going,
                  true},
        RoundCase{"AGatheredBlowLandsTwiceAsHard",
                  Fight(30, 20, true),
                  Action::Attack,
                  {0, 1},
                  20,
                  15,
                  Outcome::Going,
                  false},
        RoundCase{"DefendHalvesAnOrdinaryBlow",
                  Fight(30, 20),
                  Action::Defend,
                  {1, 99},
                  28,
                  20,
                  Outcome::Going,
                  false},
        RoundCase{"DefendBlocksAGatheredBlowWhole",
                  Fight(30, 20, true),
                  Action::Defend,
                  {2},
                  30,
                  20,
                  Outcome::Going,
                  false},
        RoundCase{"RunThatSucceedsEndsWithNoBlow",
                  Fight(30, 20),
                  Action::Run,
                  {10},
                  30,
                  20,
                  Outcome::Fled,
                  false},
        RoundCase{"RunThatFailsTakesTheBlow",
                  Fight(30, 20),
                  Action::Run,
                  {90, 0, 99},
                  26,
                  20,
                  Outcome::Going,
                  false},
        RoundCase{"RunThatFailsTakesAGatheredBlowInFull",
                  Fight(30, 20, true),
                  Action::Run,
                  {90, 0},
                  22,
                  20,
                  Outcome::Going,
                  false},
        RoundCase{"BlowBackThatKills",
                  Fight(3, 20),
                  Action::Attack,
                  {0, 0},
                  0,
                  15,
                  Outcome::Lost,
                  false}),
    velmor::test::CaseName());

TEST(BattleRules, AFighterWithoutHealthEndsTheFightBeforeItStarts) {
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(0, 20)), Outcome::Lost);
  // Health below 0 counts the same as 0.
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(-4, 20)), Outcome::Lost);
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(30, 0)), Outcome::Won);
  EXPECT_EQ(OutcomeBeforeFirstRound(Fight(30, 20)), Outcome::Going);
}

TEST(BattleRules, TheSameSeedThrowsTheSameDice) {
  Dice first(36003), second(36003), other(36004);
  // Two seeds may agree on single throws, so one difference within the 50 is enough.
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int a = first.Below(100);
    EXPECT_EQ(a, second.Below(100));
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 100);
    // Once a difference is found, the third dice are no longer thrown; the first two stay in step
    // because both are thrown on every pass.
    differs = differs || a != other.Below(100);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace velmor::battle
