#include "game/shell/reread_world.h"

#include "game/shell/exploration_loop.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"

namespace velmor {

void GoOnInRereadWorld(const GameState& played) {
  const GameState reread = state;
  state = played;
  // What start-up reads from the world's files, kept as read now.
  state.tileNames = reread.tileNames;
  state.tileBlocks = reread.tileBlocks;
  state.tileCount = reread.tileCount;
  state.passOverrides = reread.passOverrides;
  // The map's cells and encounter settings, and its portals, as a step
  // onto the map reads them.
  LoadMap(state.currentMap);
  LoadPortals();
  DrawPassEnd();
}

}  // namespace velmor
