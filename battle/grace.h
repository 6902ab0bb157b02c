#pragma once
// Waking after a lost fight must not lead straight into the next one. The
// game rolls for an encounter after every step, three seconds after the
// last roll at the earliest, and would send the next monster at a hero who
// has just woken with a third of his health. So a hero who came out of his
// last fight with at most a third of his full health (as a lost fight
// leaves him, or a narrow escape) is left alone until rest has given him
// back kGraceHealth health: an encounter in that time is no fight, and the
// battle program hands his health back at once, drawing nothing.

#include "battle/hand_off.h"
#include "battle/hero_record.h"

namespace velmor::battle {

inline constexpr int kGraceHealth = 8;  // half a minute of rest

// Whether the monster of this encounter passes the hero by; `record` is
// the one the fight would go on from (RecordForFight).
bool LeftAlone(const HeroRecord& record, const HandOff& handOff, double now);

}  // namespace velmor::battle
