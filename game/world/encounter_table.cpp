/*
 * Walks rndbattl.dat line by line through readers that take their lines from `next`, so the
 * position in the file is what links one call to the following one. A header must be followed by
 * one of the two count functions, then by ReadMonster once per kind; one call too many or too few
 * shifts the meaning of all that follows. MapListingMonster keeps to that order, while
 * LoadEncounterSettings picks out just headers and counts.
 */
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

std::string MapOfSection(const std::string& line) {
  // An empty name leaves just the mark that opens a header, so a line of "//" alone yields "" and
  // counts as no section.
  const std::string opening = SectionHeader("");
  return line.starts_with(opening) ? line.substr(opening.size()) : "";
}

namespace {

std::string FirstMapListing(FileNumber table, const std::string& name, const std::string& code) {
  const NextLine next = [table] { return ReadLine(table); };
  while (!AtEnd(table)) {
    const std::string map = MapOfSection(next());
    if (map.empty()) continue;
    Number kinds = 0;
    Number rate = 0;
    ReadEncounterCounts(next, kinds, rate);
    for (double kind = 1; kind <= kinds; ++kind) {
      MonsterRecord monster;
      ReadMonster(next, monster);
      if (monster.name == name && monster.code == code) return map;
    }
  }
  return "";
}

}  // namespace

std::string MapListingMonster(const std::string& name, const std::string& code) {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  std::string map;
  try {
    map = FirstMapListing(table, name, code);
  } catch (const HostError&) {
    CloseFile(table);
    throw;
  }
  CloseFile(table);
  return map;
}

void LoadEncounterSettings() {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  const NextLine next = [table] { return ReadLine(table); };
  while (!AtEnd(table)) {
    // Monster lines are not counted off here: each goes through the header test as any other line
    // does.
    if (!OpensEncountersOf(next(), state.currentMap)) continue;
    ReadEncounterCounts(next, state.monsterKinds, state.encounterRate);
  }
  CloseFile(table);
}

}  // namespace velmor
