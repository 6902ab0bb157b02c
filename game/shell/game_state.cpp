#include "game/shell/game_state.h"

#include <climits>
#include <cmath>
#include <memory>
#include <type_traits>

#include "game/host/dos_error.h"
#include "game/shell/number_text.h"

namespace velmor {

GameState state;

// Made anew in place: a fresh record made aside and moved in would take its
// 100 KB of the stack, pages the process keeps for the rest of its run.
static_assert(std::is_nothrow_default_constructible_v<GameState>);
void ResetGameState() {
  std::destroy_at(&state);
  std::construct_at(&state);
}

int SlotNumber(double value) {
  const double rounded = RoundHalfEven(value);
  // NaN and values no int can hold select no slot of any table.
  if (!(rounded >= INT_MIN && rounded <= INT_MAX)) return INT_MIN;
  return static_cast<int>(rounded);
}

void SlotOutOfRange() { RaiseError(DosError::SubscriptOutOfRange); }

}  // namespace velmor
