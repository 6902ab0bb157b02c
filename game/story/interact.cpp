/*
 * Runs one pass over a fixed event table each time Enter is handled. A row fires when its map, its
 * cell and its condition all match; its dialogue comes first, then its action. Actions write story
 * flags and passage overrides into the shared game state, and conditions read those flags back,
 * which is how the axe can be taken only once. The same table supplies the list of dialogue places
 * for tools.
 */
#include "game/story/interact.h"

#include <string>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/story/facing_cell.h"
#include "game/story/inventory.h"
#include "game/story/story_places.h"
#include "game/ui/dialogue_box.h"

namespace velmor {
namespace {

// What an event does besides its dialogue, and what else it waits for.
enum class Action { None, OpenMazePassage, TakeAxe };
enum class Condition { None, MudObstacleStands, AxeLies };

// The story: Enter in front of a cell of a map (names compared exactly,
// letter case included).
struct Event {
  const char* map;
  Number cell;        // in front of the hero; kAnyCell for every cell, 0 included
  const char* label;  // the dialogue shown, or nullptr
  Action action;
  Condition condition;
};

// Negative because 0 is already in use: FacingCell gives it when the hero faces off the map.
constexpr Number kAnyCell = -1;

// Cells are row * 20 + column, so the axe at row 4, column 2 is cell 82.
const Event kEvents[] = {
    {kFrst2Obstacle.map, CellOf(kFrst2Obstacle), "CantPassYet", Action::None, Condition::None},
    {kDeadGuysBook.map, CellOf(kDeadGuysBook), "DeadGuysBook", Action::None, Condition::None},
    {"maze3", kAnyCell, nullptr, Action::OpenMazePassage, Condition::None},
    {kAguaSign.map, CellOf(kAguaSign), "AguaSign", Action::None, Condition::None},
    {kMud2Obstacle.map, CellOf(kMud2Obstacle), "CantPassYet", Action::None,
     Condition::MudObstacleStands},
    {kLake.map, CellOf(kLake), "UndergroundLake", Action::None, Condition::None},
    {kAxePlace.map, CellOf(kAxePlace), "GotAxe", Action::TakeAxe, Condition::AxeLies},
    {kHermitSigns[0].map, CellOf(kHermitSigns[0]), "Scram1", Action::None, Condition::None},
    {kHermitSigns[1].map, CellOf(kHermitSigns[1]), "Scram2", Action::None, Condition::None},
    {kHermitSigns[2].map, CellOf(kHermitSigns[2]), "Scram3", Action::None, Condition::None},
    {kHermitSigns[3].map, CellOf(kHermitSigns[3]), "Scram4", Action::None, Condition::None},
};

bool Holds(Condition condition) {
  switch (condition) {
    case Condition::None:
      return true;
    case Condition::MudObstacleStands:
      return state.flagMud2.empty();
    case Condition::AxeLies:
      return state.flagUg3.empty();
  }
  // Reached only by a value outside the enum; such an event stays silent.
  return false;
}

void Carry(Action action) {
  switch (action) {
    case Action::None:
      break;
    case Action::OpenMazePassage:
      // Visiting maze3 opens the passage in maze1.
      // The triple names the map in capitals.
      state.passOverrides[kMazePassage.overrideSlot] = UpperCase(kMazePassage.map);
      // With overrideSlot 4, slots 4 to 6 become "MAZE1", "8" and "9"; a repeat stores the same
      // values.
      state.passOverrides[kMazePassage.overrideSlot + 1] = std::to_string(kMazePassage.row);
      state.passOverrides[kMazePassage.overrideSlot + 2] = std::to_string(kMazePassage.column);
      break;
    case Action::TakeAxe:
      // Once set, AxeLies fails, so another Enter here adds no second axe.
      state.flagUg3 = "1";
      AddItem("Axe", "Axe");
      break;
  }
}

}  // namespace

std::vector<StoryDialogue> StoryDialogues() {
  std::vector<StoryDialogue> dialogues;
  for (const Event& event : kEvents) {
    // Leaves out the maze3 passage row, which has neither text nor a single cell to mark.
    // Conditions are not consulted, so the result doesn't depend on progress.
    if (event.label != nullptr && event.cell != kAnyCell) {
      dialogues.push_back({event.map, event.cell, event.label});
    }
  }
  return dialogues;
}

void Interact() {
  const Number facingCell = FacingCell();
  SetTextCursor(2, 1);
  PrintText(FormatNumber(state.cellIndex) + " " + FormatNumber(facingCell) + " ", true);
  // No stop at the first match: facing cell 38 in maze3 shows the book, then also opens the
  // passage.
  for (const Event& event : kEvents) {
    if (state.currentMap != event.map) continue;
    if (event.cell != kAnyCell && facingCell != event.cell) continue;
    if (!Holds(event.condition)) continue;
    if (event.label != nullptr) ShowDialogue(event.label);
    Carry(event.action);
  }
}

}  // namespace velmor
