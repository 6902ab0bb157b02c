#pragma once
// The fight of the battle program, played on the game's machine: the screen
// it draws, the keys it takes and the rounds it plays by battle_rules.h,
// from the hand-off the game wrote to the health it hands back.

#include "battle/hand_off.h"

namespace velmor::battle {

// Plays the fight on the screen with keys from the keyboard. Keys typed
// before the fight opened are dropped first. The up and down arrows move
// the cursor (wrapping; it starts on Attack and stays on the action chosen
// last), Enter plays the chosen action; other keys do nothing. When the
// fight is over one more key returns. The hero's record (hero_record.h) is
// read at the start and written whole at the end. Gives the hero's health
// to hand back. A hero still worn out from his last fight is left alone
// (grace.h): then nothing is drawn and his health is handed back as it is.
int PlayFight(HandOff fight);

}  // namespace velmor::battle
