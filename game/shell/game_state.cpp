#include "game/shell/game_state.h"

#include <climits>
#include <cmath>

#include "game/host/dos_error.h"
#include "game/shell/number_text.h"

namespace velmor {

GameState state;

void ResetGameState() { state = GameState{}; }

int SlotNumber(double value) {
  const double rounded = RoundHalfEven(value);
  // NaN and values no int can hold select no slot of any table.
  if (!(rounded >= INT_MIN && rounded <= INT_MAX)) return INT_MIN;
  return static_cast<int>(rounded);
}

void SlotOutOfRange() { RaiseError(DosError::SubscriptOutOfRange); }

}  // namespace velmor
