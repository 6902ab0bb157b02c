#include "game/shell/pass_override.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {

bool CheckPassOverride() {
  const std::string map = UpperCase(state.currentMap);
  for (int s = 1; s <= decltype(state.passOverrides)::kLast - 2; s += 3) {
    if (EqualsWhenUpperCased(state.passOverrides[s], map) &&
        ParseNumber(state.passOverrides[s + 1]) == state.heroRow &&
        ParseNumber(state.passOverrides[s + 2]) == state.heroCol) {
      state.overrideFound = 1;
    }
  }
  return state.overrideFound != 0;
}

void LoadPassOverrides() {
  // A file of more than 1000 fields stops the program with "Subscript out of
  // range" at the first field the table cannot hold.
  const FileNumber walk = OpenFile("walk.dat", FileMode::Input);
  for (int k = 1; !AtEnd(walk); ++k) state.passOverrides[k] = ReadField(walk);
  CloseFile(walk);
}

}  // namespace velmor
