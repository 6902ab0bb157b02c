// The grace after a lost fight: a hero who came out of his last fight worn
// out is left alone by the next monsters until he has rested a little.

#include <gtest/gtest.h>

#include "battle/grace.h"
#include "tests/support/case_name.h"

namespace velmor::battle {
namespace {

constexpr double kFightEnded = 36000.0;

HandOff HandOffWith(int heroHealth) {
  HandOff handOff;
  handOff.hero = Fighter{"DU", "Dude", 30, heroHealth, 200};
  handOff.monster = Fighter{"GW", "Grey Wolf", 24, 24, 12};
  return handOff;
}

struct GraceCase {
  const char* name;
  int level;
  int health;      // handed back after the last fight
  double seconds;  // since it ended
  bool leftAlone;
  double ended = kFightEnded;  // the clock when it ended
};

class Grace : public ::testing::TestWithParam<GraceCase> {};

TEST_P(Grace, LastsUntilTheWornOutHeroHasRested) {
  const GraceCase& grace = GetParam();
  HeroRecord record;
  record.level = grace.level;
  record.health = grace.health;
  record.clock = grace.ended;
  double now = grace.ended + grace.seconds;
  if (now >= 86400.0) now -= 86400.0;
  EXPECT_EQ(LeftAlone(record, HandOffWith(grace.health), now), grace.leftAlone);
}

INSTANTIATE_TEST_SUITE_P(Battle, Grace,
                         ::testing::Values(
                             // Full health 30 at level 1, 42 at level 3; a health for every 4 s.
                             GraceCase{"JustWoken", 1, 10, 3.0, true},
                             GraceCase{"StillResting", 1, 10, 31.9, true},
                             GraceCase{"RestedEnough", 1, 10, 32.0, false},
                             GraceCase{"NarrowEscape", 1, 4, 10.0, true},
                             GraceCase{"NotWornOut", 1, 11, 3.0, false},
                             GraceCase{"WornOutAtAHigherLevel", 3, 14, 3.0, true},
                             GraceCase{"AThirdOfALowerLevelIsNotEnough", 3, 15, 3.0, false},
                             GraceCase{"OverMidnight", 1, 10, 5.0, true, 86398.0}),
                         velmor::test::CaseName());

TEST(Grace, FollowsALostFight) {
  const HandOff handOff = HandOffWith(30);
  HeroRecord record;
  FightState fight = OpenFight(handOff, record, kFightEnded);
  fight.hero.health = 0;
  CloseFight(record, handOff, fight, Outcome::Lost, kFightEnded);
  const HandOff next = HandOffWith(record.health);
  EXPECT_TRUE(LeftAlone(record, next, kFightEnded + 3.1));
  EXPECT_FALSE(LeftAlone(record, next, kFightEnded + 40.0));
}

}  // namespace
}  // namespace velmor::battle
