/*
 * Decides whether a worn hero skips a fight; at a full health of 30, 10 counts as worn, 11 does
 * not.
 */
#include "battle/grace.h"

namespace velmor::battle {

bool LeftAlone(const HeroRecord& record, const HandOff& handOff, double now) {
  const int fullHealth = HeroFullHealth(handOff.hero.fullHealth, record.level);
  const bool worn = record.health > 0 && record.health <= fullHealth / 3;
  return worn && HealthRecovered(record.clock, now) < kGraceHealth;
}

}  // namespace velmor::battle
