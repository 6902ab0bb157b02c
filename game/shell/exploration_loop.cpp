#include "game/shell/exploration_loop.h"

#include <string>

#include "game/battle/random_battle.h"
#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "game/story/interact.h"
#include "game/story/story_overlays.h"
#include "game/ui/main_menu.h"
#include "game/world/portals.h"

namespace velmor {
namespace {

const std::string kUp("\0H", 2);
const std::string kDown("\0P", 2);
const std::string kRight("\0M", 2);
const std::string kLeft("\0K", 2);
const std::string kEnter("\r");
const std::string kEscape("\x1b");

struct Move {
  const std::string* key;
  Number facing;
  Number rowStep;
  Number columnStep;
};

// One row per arrow key; the undo is the opposite step.
const Move kMoves[] = {
    {&kUp, 1, -1, 0},
    {&kDown, 3, 1, 0},
    {&kRight, 2, 0, 1},
    {&kLeft, 4, 0, -1},
};

const char* const kHeroSprites[] = {
    "tiles\\chars\\ashup.grh",
    "tiles\\chars\\ashrt.grh",
    "tiles\\chars\\ashdn.grh",
    "tiles\\chars\\ashlt.grh",
};

std::string TileImage(int tile) { return "tiles\\" + state.tileNames[tile]; }

// The tile number of the cell with this position number (row * 20 + column).
int TileAt(Number cell) { return SlotNumber(ParseNumber(state.mapCells[SlotNumber(cell + 1)])); }

bool InsideGrid() {
  return state.heroRow >= 0 && state.heroRow <= kMapRows - 1 && state.heroCol >= 0 &&
         state.heroCol <= kMapColumns - 1;
}

void Walk(const Move& move) {
  state.facing = move.facing;
  state.heroRow = state.heroRow + move.rowStep;
  state.heroCol = state.heroCol + move.columnStep;
  CheckPortals();
  // The undo belongs to the key pressed, on whatever map is loaded now.
  if (InsideGrid() && state.tileBlocks[TileAt(state.heroRow * kMapColumns + state.heroCol)] == 1) {
    CheckPassOverride();
    if (state.overrideFound == 0) {
      state.heroRow = state.heroRow - move.rowStep;
      state.heroCol = state.heroCol - move.columnStep;
    }
  }
  RandomBattle();
}

void ClampHero() {
  if (state.heroCol > kMapColumns - 1) state.heroCol = kMapColumns - 1;
  if (state.heroCol < 0) state.heroCol = 0;
  if (state.heroRow > kMapRows - 1) state.heroRow = kMapRows - 1;
  if (state.heroRow < 0) state.heroRow = 0;
}

void DrawHero() {
  for (int f = 1; f <= 4; ++f) {
    if (state.facing == static_cast<Number>(f)) {
      DrawSprite(state.heroCol * kTileSide, state.heroRow * kTileSide, kHeroSprites[f - 1]);
    }
  }
}

void PrintStatusLine() {
  SetTextCursor(1, 1);
  PrintText(FormatNumber(state.heroRow) + " " + FormatNumber(state.heroCol) + " " +
                state.currentMap + "  ",
            true);
}

}  // namespace

void RunExplorationPass() {
  state.cellIndex = state.heroRow * kMapColumns + state.heroCol;
  const std::string key = WaitKey();

  DrawImage(state.heroCol * kTileSide, state.heroRow * kTileSide,
            TileImage(TileAt(state.cellIndex)));

  for (const Move& move : kMoves) {
    if (key == *move.key) Walk(move);
  }
  state.overrideFound = 0;
  if (key == kEnter) Interact();
  if (UpperCase(key) == "M") RunMainMenu();

  DrawStoryOverlays();
  ClampHero();
  DrawHero();
  PrintStatusLine();
  if (key == kEscape) EndProgram();
}

void RunExplorationLoop() {
  for (;;) RunExplorationPass();
}

}  // namespace velmor
