#pragma once
// What Enter does while exploring: the story events, signs and objects of
// the cell in front of the hero, looked up in the story event table.

#include <vector>

#include "game/shell/game_state.h"

namespace velmor {

// Enter: the story events for the cell in front of the hero.
void Interact();

// A dialogue of the event table: shown when Enter is pressed facing the
// cell of the map (its name compared exactly), for the tools that mark
// these places on a map.
struct StoryDialogue {
  const char* map;
  Number cell;
  const char* label;
};
std::vector<StoryDialogue> StoryDialogues();

}  // namespace velmor
