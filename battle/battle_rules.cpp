/*
 * Works out a fight on numbers alone, leaving drawing and keys to the caller.
 * OutcomeBeforeFirstRound must say Going before PlayRound is first called; from then on a round
 * changes the healths and the gathering flag in the caller's FightState and tells what happened in
 * a RoundReport. Chance comes solely from the Dice passed in, so the order of the throws matters:
 * changing it changes a replayed fight.
 */
#include "battle/battle_rules.h"

#include <algorithm>
#include <utility>

namespace velmor::battle {
namespace {

// Takes no more than the health left, so a blow of 9 on health 4 takes 4 and leaves exactly 0, the
// value PlayRound tests for.
int Strike(Side& target, int damage) {
  const int taken = std::min(damage, std::max(target.health, 0));
  target.health -= taken;
  return taken;
}

int Landed(int blow, Dice& dice) { return blow + dice.Below(blow / 2 + 1); }

// A gathered blow: twice as hard.
int Gathered(int blow) { return blow * 2; }

}  // namespace

Dice Dice::Loaded(std::vector<int> throws) {
  Dice dice(0);
  dice.loaded_ = std::move(throws);
  dice.isLoaded_ = true;
  return dice;
}

int Dice::Below(int n) {
  if (isLoaded_) {
    const int value = next_ < loaded_.size() ? loaded_[next_++] : 0;
    return std::clamp(value, 0, std::max(n - 1, 0));
  }
  // splitmix64: small, fast, and the same everywhere.
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The state has moved on by now, so a throw with nothing to choose from uses up a number too.
  if (n < 1) return 0;
  return static_cast<int>(z % static_cast<std::uint64_t>(n));
}

int HeroBlow(int strength, int level) { return std::max(1, strength / 40 + 2 * (level - 1)); }

// Adding 1 before dividing rounds to the nearest: 7 gives 2, 8 gives 3.
int MonsterBlow(int strength) { return std::max(1, (strength + 1) / 3); }

int RunChance(const FightState& fight) {
  return std::clamp(60 + 5 * fight.heroLevel - 3 * fight.monster.blow, 15, 90);
}

Outcome OutcomeBeforeFirstRound(const FightState& fight) {
  if (fight.hero.health <= 0) return Outcome::Lost;
  if (fight.monster.health <= 0) return Outcome::Won;
  return Outcome::Going;
}

RoundReport PlayRound(FightState& fight, Action action, Dice& dice) {
  RoundReport report;
  report.action = action;
  if (action == Action::Run) {
    if (dice.Chance(RunChance(fight))) {
      report.outcome = Outcome::Fled;
      return report;
    }
    report.runFailed = true;
  }
  if (action == Action::Attack) {
    report.heroDealt = Strike(fight.monster, Landed(fight.hero.blow, dice));
    if (fight.monster.health == 0) {
      report.outcome = Outcome::Won;
      return report;
    }
  }
  report.monsterStruck = true;
  report.gatheredBlow = fight.monsterGathering;
  int blow = Landed(fight.monster.blow, dice);
  if (fight.monsterGathering) blow = Gathered(blow);
  if (action == Action::Defend) {
    report.blocked = fight.monsterGathering;
    blow = report.blocked ? 0 : blow / 2;
  }
  report.monsterDealt = Strike(fight.hero, blow);
  if (fight.hero.health == 0) {
    report.outcome = Outcome::Lost;
    return report;
  }
  // A gathered blow is spent without a throw, so two cannot follow each other.
  if (fight.monsterGathering) {
    fight.monsterGathering = false;
  } else {
    fight.monsterGathering = dice.Chance(kGatherPercent);
    report.gathersNext = fight.monsterGathering;
  }
  return report;
}

}  // namespace velmor::battle
