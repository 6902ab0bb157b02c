#pragma once
// What the battle program keeps about the hero from one fight to the next,
// in its record (game/battle/hero_record_file.h), and what a fight does to it.
//
// A new game is recognised when tile.lst has another date than the record
// names, or when the game hands over another health than the record says
// was handed back: then the record starts afresh. A record that cannot be
// read whole (cut short, garbled) starts afresh too.
//
// Between fights the hero recovers one health for every kSecondsPerHealth
// seconds of clock time (hero_between_fights.h). Winning gives experience; kExperiencePerLevel x
// level more of it raise him a level, which restores his health. A lost
// fight leaves him with a third of his full health and takes the
// experience gathered since his level began.

#include <cstdint>
#include <optional>

#include "battle/battle_rules.h"
#include "battle/hand_off.h"
#include "game/battle/hero_between_fights.h"
#include "game/battle/hero_record_file.h"

namespace velmor::battle {

// The record this fight goes on from: `saved` when it belongs to this game
// and its health is the one handed over, or else a fresh one.
HeroRecord RecordForFight(const std::optional<HeroRecord>& saved, std::int64_t game,
                          const Fighter& hero, double now);

// Experience a beaten monster gives: none for one of no health or less.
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
