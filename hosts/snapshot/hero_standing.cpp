/*
 * Words the hero's level and health from the live game state and a kept reading of the battle
 * record, renewed only when it was dropped or the count of started programs has moved.
 */
#include "hosts/snapshot/hero_standing.h"

#include <cstdint>
#include <optional>

#include "game/battle/hero_between_fights.h"
#include "game/shell/game_state.h"
#include "hosts/machine/snapshot_access.h"

namespace velmor::snapshot {

struct HeroStandingWords::Read {
  std::optional<battle::HeroRecord> record;
  std::int64_t game = 0;
  std::uint64_t programsStarted = 0;
};

HeroStandingWords::HeroStandingWords() = default;
HeroStandingWords::~HeroStandingWords() = default;

void HeroStandingWords::Forget() { read_.reset(); }

std::string HeroStandingWords::At(double now) {
  const std::uint64_t programsStarted = machine::ChildProgramsStarted();
  // A kept count of 2 against 3 now forces a new reading; the null test comes first, so an empty
  // read_ is not dereferenced.
  if (!read_ || read_->programsStarted != programsStarted) {
    read_ =
        std::make_unique<Read>(Read{battle::ReadHeroRecord(), battle::GameMark(), programsStarted});
  }
  // Taken from the state at every call, so a change in health shows without a new reading.
  const int baseHealth = state.heroBaseStats[1];
  const int health = state.heroStats[1];
  const battle::HeroRecord record =
      battle::RecordOfThisGame(read_->record, read_->game, health, now);
  const battle::HeroStanding standing = battle::StandingAt(record, baseHealth, health, now);
  return "level " + std::to_string(standing.level) + ", health " + std::to_string(standing.health) +
         "/" + std::to_string(standing.fullHealth);
}

}  // namespace velmor::snapshot
