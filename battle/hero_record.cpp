/*
 * Carries the hero's record through a fight: RecordForFight picks it, OpenFight builds the
 * fighting figures from it and the hand-off, and CloseFight writes the outcome back into it. They
 * are meant to be called in that order, with the same record.
 */
#include "battle/hero_record.h"

#include <algorithm>
#include <cstdint>

namespace velmor::battle {
HeroRecord RecordForFight(const std::optional<HeroRecord>& saved, std::int64_t game,
                          const Fighter& hero, double now) {
  return RecordOfThisGame(saved, game, hero.health, now);
}

int ExperienceFor(const Side& monster) {
  // A hand-off may give a monster a full health below 0.
  return std::max(0, monster.fullHealth / 2 + 2 * monster.blow);
}

FightState OpenFight(const HandOff& handOff, const HeroRecord& record, double now) {
  FightState fight;
  fight.heroLevel = record.level;
  fight.hero.fullHealth = HeroFullHealth(handOff.hero.fullHealth, record.level);
  fight.hero.blow = HeroBlow(handOff.hero.strength, record.level);
  fight.hero.health = RestedHealth(handOff.hero.health, fight.hero.fullHealth, record.clock, now);
  fight.monster.fullHealth = handOff.monster.fullHealth;
  fight.monster.health = handOff.monster.health;
  fight.monster.blow = MonsterBlow(handOff.monster.strength);
  return fight;
}

Aftermath CloseFight(HeroRecord& record, const HandOff& handOff, const FightState& fight,
                     Outcome outcome, double now) {
  Aftermath after;
  after.outcome = outcome;
  after.health = fight.hero.health;
  if (outcome == Outcome::Won) {
    after.experienceGained = ExperienceFor(fight.monster);
    // Added in 64 bits, so that the sum cannot overflow before it is capped.
    record.experience = static_cast<int>(std::min<std::int64_t>(
        kMostExperience, std::int64_t{record.experience} + after.experienceGained));
    // One win may raise him several levels; newLevel keeps the last.
    while (record.level < kTopLevel && record.experience >= ExperienceForLevel(record.level + 1)) {
      ++record.level;
      after.newLevel = record.level;
    }
    if (after.newLevel != 0) after.health = HeroFullHealth(handOff.hero.fullHealth, record.level);
  } else if (outcome == Outcome::Lost) {
    const int levelStart = ExperienceForLevel(record.level);
    after.experienceLost = record.experience - levelStart;
    record.experience = levelStart;
    // A full health of 30 leaves 10; below 3 the third would be 0, so 1 is the least.
    after.health = std::max(1, fight.hero.fullHealth / 3);
  }
  // Must equal the health handed back, because RecordForFight starts afresh when the next hand-off
  // gives another.
  record.health = after.health;
  record.clock = now;
  return after;
}

}  // namespace velmor::battle
