#include "hosts/snapshot/hero_standing.h"

#include "game/battle/hero_between_fights.h"
#include "game/shell/game_state.h"

namespace velmor::snapshot {

std::string HeroStandingWords(double now) {
  const int baseHealth = state.heroBaseStats[1];
  const int health = state.heroStats[1];
  const battle::HeroRecord record =
      battle::RecordOfThisGame(battle::ReadHeroRecord(), battle::GameMark(), health, now);
  const battle::HeroStanding standing = battle::StandingAt(record, baseHealth, health, now);
  return "level " + std::to_string(standing.level) + ", health " + std::to_string(standing.health) +
         "/" + std::to_string(standing.fullHealth);
}

}  // namespace velmor::snapshot
