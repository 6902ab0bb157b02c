#pragma once
// The whole game-state record as bytes, every field in the order GameState
// declares it: a text as a 32-bit length and its bytes, a number as the bit
// pattern of its single-precision value (32 bits), an integer as 16 bits,
// a table as each of its slots from the lowest, a record as its fields in
// order. Every value a field can
// hold survives the round trip, NaNs and stray bytes included.

#include "game/shell/game_state.h"
#include "hosts/snapshot/byte_stream.h"

namespace velmor::snapshot {

void WriteGameState(ByteWriter& out, const GameState& gameState);
// Throws SnapshotError when the bytes end early.
void ReadGameState(ByteReader& in, GameState& gameState);

}  // namespace velmor::snapshot
