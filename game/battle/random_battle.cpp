#include "game/battle/random_battle.h"

namespace velmor {

// Encounters arrive with the battle program; until then the roll does
// nothing.
void RandomBattle() {}

}  // namespace velmor
