#pragma once
// MonsterRecord, one monster of rndbattl.dat, is part of the game-state
// record (game/shell/game_state.h), which keeps the last one read.

#include "game/shell/game_state.h"
