#include "game/world/encounter_table.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {

bool OpensEncountersOf(const std::string& line, const std::string& map) {
  return EqualsWhenUpperCased(line, SectionHeader(map));
}

void ReadEncounterCounts(const NextLine& next, Number& kinds, Number& rate) {
  kinds = ToNumber(ParseNumber(next()));
  rate = ToNumber(ParseNumber(next()));
}

void SkipEncounterCounts(const NextLine& next) {
  next();  // the number of monster kinds
  next();  // the encounter rate
}

void ReadMonster(const NextLine& next, MonsterRecord& monster) {
  monster.name = next();
  monster.code = next();
  monster.stat1 = next();
  monster.stat2 = ToNumber(ParseNumber(next()));
}

void LoadEncounterSettings() {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  const NextLine next = [table] { return ReadLine(table); };
  while (!AtEnd(table)) {
    if (!OpensEncountersOf(next(), state.currentMap)) continue;
    ReadEncounterCounts(next, state.monsterKinds, state.encounterRate);
  }
  CloseFile(table);
}

}  // namespace velmor
