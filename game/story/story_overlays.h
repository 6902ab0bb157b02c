#pragma once
// The story's marks on its maps, drawn at the end of every pass of the
// exploration loop: the axe lying in ug3 until it is taken, and the cut
// obstacles of frst2 and mud2 once they are cut.

#include <array>
#include <string>

#include "game/shell/game_state.h"

namespace velmor {

struct StoryOverlay {
  const char* map;              // upper case; compared with currentMap upper-cased
  std::string GameState::*flag;
  bool drawnWhileSet;           // drawn while the flag is "1", or while it is empty
  int tile;                     // the tile drawn, "tiles\" + tileNames slot
  Number x;                     // pixels
  Number y;
};

inline const std::array<StoryOverlay, 3> kStoryOverlays = {{
    {"UG3", &GameState::flagUg3, false, 68, 32, 64},
    {"FRST2", &GameState::flagFrst2, true, 1, 208, 160},
    {"MUD2", &GameState::flagMud2, true, 53, 208, 80},
}};

// Draws, in order, every overlay of the current map whose condition holds.
void DrawStoryOverlays();

}  // namespace velmor
