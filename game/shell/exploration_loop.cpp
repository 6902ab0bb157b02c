/*
 * Runs exploration one key at a time: it waits for a key, paints the map tile back over the hero,
 * acts on the key, then redraws overlays, hero and status line. The steps pass the hero's position
 * along through the shared state record. A step may leave that position outside the grid until the
 * end of the pass, where it is clamped before the hero is drawn. Escape ends the program only
 * after that redraw.
 */
#include "game/shell/exploration_loop.h"

#include <string>
#include <string_view>

#include "game/battle/random_battle.h"
#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "game/shell/hero_sprites.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "game/story/interact.h"
#include "game/story/story_overlays.h"
#include "game/ui/main_menu.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"

namespace velmor {
namespace {

struct Move {
  std::string_view key;
  Number facing;
  Number rowStep;
  Number columnStep;
};

// One row per arrow key; the undo is the opposite step.
const Move kMoves[] = {
    {keys::kUp, 1, -1, 0},
    {keys::kDown, 3, 1, 0},
    {keys::kRight, 2, 0, 1},
    {keys::kLeft, 4, 0, -1},
};

// Guards Walk's tile lookup: at row 2, column -1, the cell sum would name the last cell of row 1.
bool InsideGrid() {
  return state.heroRow >= 0 && state.heroRow <= kMapRows - 1 && state.heroCol >= 0 &&
         state.heroCol <= kMapColumns - 1;
}

// The hero turns even when the step is undone, and RandomBattle runs either way. Up from row 0
// gives row -1, which CheckPortals sees before ClampHero restores 0.
void Walk(const Move& move) {
  state.facing = move.facing;
  state.heroRow = state.heroRow + move.rowStep;
  state.heroCol = state.heroCol + move.columnStep;
  CheckPortals();
  // The undo belongs to the key pressed, on whatever map is loaded now.
  if (InsideGrid() &&
      state.tileBlocks[TileAtCell(state.heroRow * kMapColumns + state.heroCol)] == 1) {
    if (!CheckPassOverride()) {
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
  // The trailing blanks overwrite leftovers of a longer line.
  PrintText(FormatNumber(state.heroRow) + " " + FormatNumber(state.heroCol) + " " +
                state.currentMap + "  ",
            true);
}

}  // namespace

void RunExplorationPass() {
  state.cellIndex = state.heroRow * kMapColumns + state.heroCol;
  const std::string key = WaitExplorationKey();

  // Must precede Walk, which changes the position being repainted.
  DrawImage(state.heroCol * kTileSide, state.heroRow * kTileSide,
            TileImageName(TileAtCell(state.cellIndex)));

  for (const Move& move : kMoves) {
    if (key == move.key) Walk(move);
  }
  state.overrideFound = 0;
  if (key == keys::kEnter) Interact();
  if (UpperCase(key) == "M") RunMainMenu();

  DrawPassEnd();
  if (key == keys::kEscape) EndProgram();
}

void DrawPassEnd() {
  DrawStoryOverlays();
  ClampHero();
  DrawHero();
  PrintStatusLine();
}

void RunExplorationLoop() {
  for (;;) RunExplorationPass();
}

}  // namespace velmor
