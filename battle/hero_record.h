#pragma once
// What the battle program keeps about the hero from one fight to the next:
// the game hands over only his health, so his level, his experience and
// the time of his last fight live in a record of the battle program's own,
// hero.rec in the game directory:
//
//   velmor hero record
//   game 1735032624123456789     the date of tile.lst, which the game writes at every start
//   health 27                    the health handed back after the last fight
//   level 2
//   experience 31
//   clock 36012.5                the clock when the last fight ended
//   end
//
// A new game is recognised when tile.lst has another date than the record
// names, or when the game hands over another health than the record says
// was handed back: then the record starts afresh. A record that cannot be
// read whole (cut short, garbled) starts afresh too.
//
// Between fights the hero recovers one health for every kSecondsPerHealth
// seconds of clock time. Winning gives experience; kExperiencePerLevel x
// level more of it raise him a level, which restores his health. A lost
// fight leaves him with a third of his full health and takes the
// experience gathered since his level began.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "battle/battle_rules.h"
#include "battle/hand_off.h"

namespace velmor::battle {

inline constexpr const char* kRecordFile = "hero.rec";
inline constexpr double kSecondsPerHealth = 4.0;
inline constexpr int kExperiencePerLevel = 25;

struct HeroRecord {
  std::int64_t game = 0;
  int health = 0;
  int level = 1;
  int experience = 0;
  double clock = 0;
};

std::string FormatRecord(const HeroRecord& record);
// nullopt for anything but a whole record.
std::optional<HeroRecord> ParseRecord(std::string_view text);

// The record this fight goes on from: `saved` when it belongs to this game
// and its health is the one handed over, or else a fresh one.
HeroRecord RecordForFight(const std::optional<HeroRecord>& saved, std::int64_t game,
                          const Fighter& hero, double now);

// Health recovered after `seconds` of rest (clock time; a day wraps).
int HealthRecovered(double since, double now);

// Experience needed from level 1 to reach `level`.
int ExperienceForLevel(int level);
// Experience a beaten monster gives.
int ExperienceFor(const Side& monster);

// The fight as it opens: the hero at his level, rested since the last one.
FightState OpenFight(const HandOff& handOff, const HeroRecord& record, double now);

// What the end of a fight did to the hero, for the screen.
struct Aftermath {
  Outcome outcome = Outcome::Going;
  int experienceGained = 0;
  int newLevel = 0;  // 0 when he did not rise
  int experienceLost = 0;
  int health = 0;  // the health handed back
};

// Applies the fight's end to the record (health, experience, level, clock).
Aftermath CloseFight(HeroRecord& record, const HandOff& handOff, const FightState& fight,
                     Outcome outcome, double now);

}  // namespace velmor::battle
