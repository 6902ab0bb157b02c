#include "battle/battle_rules.h"

#include <algorithm>

namespace velmor::battle {
namespace {

int Strike(Fighter& target, int damage) {
  const int taken = std::min(damage, std::max(target.health, 0));
  target.health -= taken;
  return taken;
}

}  // namespace

int BlowDamage(int strength) { return std::max(1, (strength + 5) / 10); }

Outcome OutcomeBeforeFirstRound(const HandOff& fight) {
  if (fight.hero.health <= 0) return Outcome::Lost;
  if (fight.monster.health <= 0) return Outcome::Won;
  return Outcome::Going;
}

RoundReport PlayRound(HandOff& fight, Action action) {
  RoundReport report;
  if (action == Action::Run) {
    report.outcome = Outcome::Fled;
    return report;
  }
  if (action == Action::Attack) {
    report.heroDealt = Strike(fight.monster, BlowDamage(fight.hero.strength));
    if (fight.monster.health == 0) {
      report.outcome = Outcome::Won;
      return report;
    }
  }
  int blow = BlowDamage(fight.monster.strength);
  if (action == Action::Defend) blow /= 2;
  report.monsterDealt = Strike(fight.hero, blow);
  if (fight.hero.health == 0) report.outcome = Outcome::Lost;
  return report;
}

}  // namespace velmor::battle
