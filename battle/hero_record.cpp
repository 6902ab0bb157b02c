#include "battle/hero_record.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmor::battle {
HeroRecord RecordForFight(const std::optional<HeroRecord>& saved, std::int64_t game,
                          const Fighter& hero, double now) {
  if (saved && saved->game == game && saved->health == hero.health) return *saved;
  HeroRecord fresh;
  fresh.game = game;
  fresh.health = hero.health;
  fresh.clock = now;
  return fresh;
}

int HealthRecovered(double since, double now) {
  double seconds = now - since;
  if (seconds < 0) seconds += kSecondsPerDay;
  return static_cast<int>(std::floor(seconds / kSecondsPerHealth));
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
  fight.hero.health = handOff.hero.health;
  if (fight.hero.health > 0 && fight.hero.health < fight.hero.fullHealth) {
    const int rested = fight.hero.health + HealthRecovered(record.clock, now);
    fight.hero.health = std::min(rested, fight.hero.fullHealth);
  }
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
    record.experience = static_cast<int>(std::min<std::int64_t>(
        kMostExperience, std::int64_t{record.experience} + after.experienceGained));
    while (record.level < kTopLevel && record.experience >= ExperienceForLevel(record.level + 1)) {
      ++record.level;
      after.newLevel = record.level;
    }
    if (after.newLevel != 0) after.health = HeroFullHealth(handOff.hero.fullHealth, record.level);
  } else if (outcome == Outcome::Lost) {
    const int levelStart = ExperienceForLevel(record.level);
    after.experienceLost = record.experience - levelStart;
    record.experience = levelStart;
    after.health = std::max(1, fight.hero.fullHealth / 3);
  }
  record.health = after.health;
  record.clock = now;
  return after;
}

}  // namespace velmor::battle
