#pragma once
// The rules of a fight, one round at a time.
//
// The game hands over the hero's health at full strength and now, and his
// strength; the monster's health and strength. On top of that the hero has
// a level, kept by the battle program in its own record (hero_record.h):
//
//   Hero:    full health = the game's full health + 6 per level above 1;
//            blow = strength / 40 + 2 per level above 1.
//   Monster: blow = strength / 3, rounded, at least 1.
//   A blow lands for its value plus up to half of it more (dice).
//
//   Attack: the hero strikes first; a monster left standing strikes back.
//   Defend: the hero does not strike; the monster's blow is halved,
//           rounded down, and a gathered blow (below) is blocked whole.
//   Run:    succeeds with RunChance percent; when it fails the monster
//           strikes as if the hero had attacked.
//   After each of its ordinary blows a monster may gather itself (one time
//   in four), which the screen says; its next blow lands twice as hard,
//   unless the hero defends, which blocks it whole.
//
// The fight is won when the monster's health reaches 0, lost when the
// hero's does. A fighter whose health is 0 or less when the fight starts
// ends it before the first round.

#include <cstdint>
#include <vector>

#include "game/battle/hero_between_fights.h"  // HeroFullHealth
#include "game/battle/hero_record_file.h"     // kTopLevel

namespace velmor::battle {

enum class Action { Attack, Defend, Run };
enum class Outcome { Going, Won, Lost, Fled };

inline constexpr int kGatherPercent = 25;

// Random numbers that a key script can replay: the same seed gives the same
// throws on every machine.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  // Dice that throw `throws` in turn (each cut to the range asked for),
  // then 0s: a round whose every throw is known.
  static Dice Loaded(std::vector<int> throws);
  // 0 .. n - 1; 0 when n < 1.
  int Below(int n);
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
  std::vector<int> loaded_;
  std::size_t next_ = 0;
  bool isLoaded_ = false;
};

struct Side {
  int health = 0;
  int fullHealth = 0;
  int blow = 0;  // before the dice
};

struct FightState {
  Side hero;
  Side monster;
  int heroLevel = 1;
  bool monsterGathering = false;  // its next blow is a gathered one
};

struct RoundReport {
  Action action = Action::Attack;
  int heroDealt = 0;     // health the hero's blow took
  int monsterDealt = 0;  // health the monster's blow took
  bool monsterStruck = false;
  bool gatheredBlow = false;  // the monster's blow this round was a gathered one
  bool blocked = false;       // ... and the hero blocked it
  bool runFailed = false;
  bool gathersNext = false;  // the monster gathered itself after this round
  Outcome outcome = Outcome::Going;
};

int HeroBlow(int strength, int level);
int MonsterBlow(int strength);
// The chance in percent that Run gets the hero away.
int RunChance(const FightState& fight);

// Won, Lost or Going before any round is played.
Outcome OutcomeBeforeFirstRound(const FightState& fight);

// Plays one round on a fight that is Going, changing both healths.
RoundReport PlayRound(FightState& fight, Action action, Dice& dice);

}  // namespace velmor::battle
