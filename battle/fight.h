#pragma once

#include "battle/hand_off.h"

namespace velmor::battle {

// Plays the fight on the screen with keys from the keyboard. Keys typed
// before the fight opened are dropped first. The up and down arrows move
// the cursor (wrapping; it starts on Attack and stays on the action chosen
// last), Enter plays the chosen action; other keys do nothing. When the
// fight is over one more key returns. The hero's record (hero_record.h) is
// read at the start and written whole at the end. Gives the hero's health
// to hand back.
int PlayFight(HandOff fight);

}  // namespace velmor::battle
