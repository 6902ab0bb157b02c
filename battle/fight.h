#pragma once

#include "battle/hand_off.h"

namespace velmor::battle {

// Plays the fight on the screen with keys from the keyboard: the up and
// down arrows move the cursor (wrapping; it starts on Attack and stays on
// the action chosen last), Enter plays the chosen action;
// other keys do nothing. When the fight is over one more key returns.
// Gives the hero's health at the end.
int PlayFight(HandOff fight);

}  // namespace velmor::battle
