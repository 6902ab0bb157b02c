#pragma once

#include <string>

#include "game/shell/game_state.h"

namespace velmor {

// One monster of rndbattl.dat as the encounter reads it: four lines, the
// first value kept as the text it was written as.
struct MonsterRecord {
  std::string name;
  std::string code;
  std::string stat1;
  Number stat2 = 0;
};

}  // namespace velmor
