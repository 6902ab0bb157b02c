#pragma once
// Encounters while exploring: the roll after an arrow key that may start a
// fight, how often it may be made, and the monster's values handed to the
// battle program, which plays the fight itself.

#include "game/shell/game_state.h"

namespace velmor {

// After every arrow key: at most once every three seconds, a roll against
// the map's encounter rate that may start a battle in battle.exe.
void RandomBattle();

// Whether a check at clock time `now` comes less than three seconds after
// the one at `last`, counted across midnight where the clock wrapped (a
// step back of more than half a day).
bool CheckedTooRecently(Number now, Number last);

// A monster's second value v randomised by the draw r (0 <= r < 1):
// floor(v + v * r), which for a whole v >= 1 lies between v and 2v - 1.
Number RandomisedSecondValue(Number v, float r);

}  // namespace velmor
