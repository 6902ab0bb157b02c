#pragma once
// A world maker's preview of an edit: the game he plays goes on where it
// stood, in the world's files as they are now.

#include "game/shell/game_state.h"

namespace velmor {

// `played` is the game as it stood at an exploration wait; start-up has
// just read the world's files anew into `state`. The hero's game (where he
// stands and faces, what he carries, the story's flags, his stats, the
// encounter clock) is taken from `played`; the tile catalogue and the
// passes stay as start-up read them now, and the hero's map and its portals
// are read and drawn again, so a changed tile, map, portal or palette
// shows at once. Raises the host's errors, as a step onto that map would.
void GoOnInRereadWorld(const GameState& played);

}  // namespace velmor
