#pragma once
// The two files between the game and battle.exe, both in the game
// directory: passtuff.tmp, written before the battle (the hero's entry and
// the monster's), and passback.tmp, whose first line is read after it.

#include "game/battle/monster_record.h"

namespace velmor {

// Creates passtuff.tmp anew: "2", then nine lines for the hero and nine for
// `monster`, each ended by CR LF; and removes the passback.tmp of an
// earlier battle.
void WriteHandOff(const MonsterRecord& monster);

// heroStats slot 1 := the first line of passback.tmp, rounded half to even.
// A value that no 16-bit integer holds stops the program with "Overflow"
// instead of storing something else.
void ReadBattleResult();

}  // namespace velmor
