#pragma once
// The hero between fights, as the battle program's record (hero_record_file.h)
// and the game's health table have him: his level, his full health at that
// level, and the rest he has had since his last fight. The battle program
// opens each fight from this; the window's title shows it while exploring.

#include <cstdint>
#include <optional>

#include "game/battle/hero_record_file.h"

namespace velmor::battle {

// Between fights the hero recovers one health for every kSecondsPerHealth
// seconds of clock time.
inline constexpr double kSecondsPerHealth = 4.0;

// His full health at `level`, from the game's full health.
int HeroFullHealth(int baseHealth, int level);

// Health recovered after resting from `since` to `now` (clock time; a day
// wraps).
int HealthRecovered(double since, double now);

// `health` after that rest, up to `fullHealth`; a hero of no health, whom
// the fight ends at once, gains none.
int RestedHealth(int health, int fullHealth, double since, double now);

// The date of tile.lst, which the game writes anew at every start, so that
// it tells one game from the next; 0 when it cannot be read.
std::int64_t GameMark();

// The record as the drive (or its overlay) holds it: a link that leaves the
// drive, a pipe or anything but a plain file reads as no record.
std::optional<HeroRecord> ReadHeroRecord();

// The record a fight of game `game`, handed `health`, goes on from: `saved`
// when it belongs to this game and its health is the one handed over, or
// else a fresh one taken at `now`.
HeroRecord RecordOfThisGame(const std::optional<HeroRecord>& saved, std::int64_t game, int health,
                            double now);

// The hero as the next fight would open with him at `now`.
struct HeroStanding {
  int level = 1;
  int health = 0;
  int fullHealth = 0;
};
HeroStanding StandingAt(const HeroRecord& record, int baseHealth, int health, double now);

}  // namespace velmor::battle
