#include "game/world/encounter_table.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {


void LoadEncounterSettings() {
  const std::string header = SectionHeader(state.currentMap);
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  while (!AtEnd(table)) {
    if (!EqualsWhenUpperCased(ReadLine(table), header)) continue;
    state.monsterKinds = ToNumber(ParseNumber(ReadLine(table)));
    state.encounterRate = ToNumber(ParseNumber(ReadLine(table)));
  }
  CloseFile(table);
}

}  // namespace velmor
