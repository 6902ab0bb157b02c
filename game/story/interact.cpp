#include "game/story/interact.h"

#include <string>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/story/facing_cell.h"
#include "game/story/inventory.h"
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

constexpr Number kAnyCell = -1;

const Event kEvents[] = {
    {"frst2", 213, "CantPassYet", Action::None, Condition::None},
    {"maze3", 38, "DeadGuysBook", Action::None, Condition::None},
    {"maze3", kAnyCell, nullptr, Action::OpenMazePassage, Condition::None},
    {"mud1", 182, "AguaSign", Action::None, Condition::None},
    {"mud2", 113, "CantPassYet", Action::None, Condition::MudObstacleStands},
    {"mud3", 115, "UndergroundLake", Action::None, Condition::None},
    {"ug3", 82, "GotAxe", Action::TakeAxe, Condition::AxeLies},
    {"hdt1top", 84, "Scram1", Action::None, Condition::None},
    {"hdt1top", 88, "Scram2", Action::None, Condition::None},
    {"hdt1top", 92, "Scram3", Action::None, Condition::None},
    {"hdt1top", 96, "Scram4", Action::None, Condition::None},
};

bool Holds(Condition condition) {
  switch (condition) {
    case Condition::None: return true;
    case Condition::MudObstacleStands: return state.flagMud2.empty();
    case Condition::AxeLies: return state.flagUg3.empty();
  }
  return false;
}

void Carry(Action action) {
  switch (action) {
    case Action::None:
      break;
    case Action::OpenMazePassage:
      // Visiting maze3 opens the passage in maze1.
      state.passOverrides[4] = "MAZE1";
      state.passOverrides[5] = "8";
      state.passOverrides[6] = "9";
      break;
    case Action::TakeAxe:
      state.flagUg3 = "1";
      AddItem("Axe", "Axe");
      break;
  }
}

}  // namespace

void Interact() {
  const Number facingCell = FacingCell();
  SetTextCursor(2, 1);
  PrintText(FormatNumber(state.cellIndex) + " " + FormatNumber(facingCell) + " ", true);
  for (const Event& event : kEvents) {
    if (state.currentMap != event.map) continue;
    if (event.cell != kAnyCell && facingCell != event.cell) continue;
    if (!Holds(event.condition)) continue;
    if (event.label != nullptr) ShowDialogue(event.label);
    Carry(event.action);
  }
}

}  // namespace velmor
