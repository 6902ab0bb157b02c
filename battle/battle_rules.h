#pragma once
// The rules of a fight, one round at a time. The first value is a
// fighter's health, the second his strength.
//
//   A blow takes strength / 10 of the health, rounded (a half up), at
//   least 1; health never goes below 0.
//   Attack: the hero strikes; a monster left standing strikes back.
//   Defend: the hero does not strike; the monster's blow is halved,
//   rounded down (so it may do nothing).
//   Run: the hero gets away at once, with no blow on either side.
//   The fight is won when the monster's health reaches 0, lost when the
//   hero's does. A fighter whose health is 0 or less when the fight starts
//   ends it before the first round, and the hero's value goes back as it
//   came.

#include "battle/hand_off.h"

namespace velmor::battle {

enum class Action { Attack, Defend, Run };
enum class Outcome { Going, Won, Lost, Fled };

struct RoundReport {
  int heroDealt = 0;     // health the hero's blow took
  int monsterDealt = 0;  // health the monster's blow took
  Outcome outcome = Outcome::Going;
};

// The health one blow of a fighter of `strength` takes.
int BlowDamage(int strength);

// Won, Lost or Going before any round is played.
Outcome OutcomeBeforeFirstRound(const HandOff& fight);

// Plays one round on a fight that is Going, changing both healths.
RoundReport PlayRound(HandOff& fight, Action action);

}  // namespace velmor::battle
