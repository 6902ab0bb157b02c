#include "game/shell/main_program.h"

#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/exploration_loop.h"
#include "game/shell/game_state.h"
#include "game/shell/pass_override.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"

namespace velmor {

void StartUp() {
  // Every file named later is relative to the game directory. Whether the
  // change worked is not looked at: the first missing file will say.
  RunCommand("cd c:\\velmor");
  LoadTileCatalogue();
  SetGraphicsMode();
  LoadPalette();
  Reseed(ClockSeconds());

  state.heroRow = 6;
  state.heroCol = 9;
  state.facing = 3;
  state.lastEncounterCheck = ClockSeconds();
  state.heroStats[1] = 30;
  state.heroStats[2] = 200;
  for (int i = 1; i <= 20; ++i) state.heroBaseStats[i] = state.heroStats[i];

  LoadPassOverrides();
  LoadMap("frst1");
  LoadPortals();
  Reseed(ClockSeconds());
}

void Main() {
  StartUp();
  RunExplorationLoop();
}

}  // namespace velmor
