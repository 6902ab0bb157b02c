#include "game/world/encounter_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {

bool OpensEncountersOf(const std::string& line, const std::string& map) {
  return OpensSectionOf(line, map);
}

bool SkipToEncountersOf(FileNumber table, const std::string& map) {
  return !AtEnd(table) && SkipLinesPast(table, SectionHeader(map));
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

// The lines of rndbattl.dat as the game's line reads give them.
std::vector<std::string> TableLines() {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  std::vector<std::string> lines;
  try {
    while (!AtEnd(table)) lines.push_back(ReadLine(table));
  } catch (const HostError&) {
    CloseFile(table);
    throw;
  }
  CloseFile(table);
  return lines;
}

// Reads on from line `at` of the table's lines as the game's open file
// would: past the last line is "Input past end of file".
struct LineCursor {
  const std::vector<std::string>& lines;
  std::size_t at;
  std::size_t& budget;

  NextLine Reader() {
    return [this] {
      if (at >= lines.size()) RaiseError(DosError::InputPastEnd);
      if (budget == 0) throw LookupTooLong{};
      --budget;
      return lines[at++];
    };
  }
  struct LookupTooLong {};
};

// One map the table names, with the lines that are its header: for the
// game, every line that upper-cased equals "//" and the map's name.
struct MapSections {
  std::string spelling;  // as its first header spells it
  std::vector<std::size_t> headers;
};

std::vector<MapSections> MapsOfTable(const std::vector<std::string>& lines) {
  std::vector<MapSections> maps;
  std::map<std::string, std::size_t> byName;  // upper-cased -> index in maps
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string map = MapOfSection(lines[i]);
    if (map.empty()) continue;
    const auto [at, added] = byName.try_emplace(UpperCase(map), maps.size());
    if (added) maps.push_back({map, {}});
    maps[at->second].headers.push_back(i);
  }
  return maps;
}

// The first header of the map at line `from` or after it.
std::optional<std::size_t> HeaderFrom(const MapSections& map, std::size_t from) {
  const auto next = std::lower_bound(map.headers.begin(), map.headers.end(), from);
  if (next == map.headers.end()) return std::nullopt;
  return *next;
}

// What LoadMap leaves of the map's sections: the counts of the last one
// its scan meets. Nothing when the scan stops the game, which is then never
// on the map.
std::optional<std::pair<Number, Number>> CountsOf(const MapSections& map,
                                                  const std::vector<std::string>& lines,
                                                  std::size_t& budget) {
  Number kinds = 0;
  Number rate = 0;
  LineCursor cursor{lines, 0, budget};
  try {
    for (auto header = HeaderFrom(map, 0); header; header = HeaderFrom(map, cursor.at)) {
      cursor.at = *header + 1;
      ReadEncounterCounts(cursor.Reader(), kinds, rate);
    }
  } catch (const HostError&) {
    return std::nullopt;
  }
  return std::pair{kinds, rate};
}

enum class PickResult { NotMet, Met, FirstSectionFails };

// RandomBattle's scan of the map's sections with one pick: each section's
// record number `pick` is handed to a fight, and the scan goes on after it,
// until it meets the end of the table or stops the game.
PickResult ScanWithPick(const MapSections& map, const std::vector<std::string>& lines, double pick,
                        const std::string& name, const std::string& code, std::size_t& budget) {
  LineCursor cursor{lines, 0, budget};
  bool first = true;
  for (auto header = HeaderFrom(map, 0); header; header = HeaderFrom(map, cursor.at)) {
    cursor.at = *header + 1;
    const NextLine next = cursor.Reader();
    MonsterRecord monster;
    try {
      SkipEncounterCounts(next);
      for (double n = 1; n <= pick; ++n) ReadMonster(next, monster);
    } catch (const HostError&) {
      return first ? PickResult::FirstSectionFails : PickResult::NotMet;
    }
    if (monster.name == name && monster.code == code) return PickResult::Met;
    first = false;
  }
  return PickResult::NotMet;
}

// The picks whose record can be this monster somewhere: a pick p hands over
// the four lines from the 4(p - 1) + 3rd after one of the map's headers.
std::set<double> PicksNaming(const MapSections& map, const std::vector<std::size_t>& named,
                             double topPick, std::size_t& budget) {
  std::set<double> picks;
  for (const std::size_t header : map.headers) {
    for (auto at = std::upper_bound(named.begin(), named.end(), header + 2); at != named.end();
         ++at) {
      if (budget == 0) throw LineCursor::LookupTooLong{};
      --budget;
      if ((*at - header - 3) % 4 != 0) continue;
      const double pick = static_cast<double>((*at - header - 3) / 4 + 1);
      if (pick > topPick) break;
      picks.insert(pick);
    }
  }
  return picks;
}

// Whether a fight on `map` can hand over this monster: the map has
// encounters, and one of the picks its number of kinds allows gives the
// monster as the record of a section the game's scan reads.
bool CanMeet(const MapSections& map, const std::vector<std::string>& lines,
             const std::vector<std::size_t>& named, const std::string& name,
             const std::string& code, std::size_t& budget) {
  const auto counts = CountsOf(map, lines, budget);
  // A rate under 1 never beats a roll of 1 to 100.
  if (!counts || !(counts->second >= 1)) return false;
  // A pick is floor(Random() x kinds + 1): 1 up to kinds rounded up; only
  // 1 of them for a number of kinds of 1 or less (a pick under 1 reads no
  // record and so hands over the one before).
  const double kinds = counts->first;
  const double topPick = kinds > 1 ? std::ceil(kinds) : 1;
  for (const double pick : PicksNaming(map, named, topPick, budget)) {
    const PickResult result = ScanWithPick(map, lines, pick, name, code, budget);
    if (result == PickResult::Met) return true;
    // A larger pick fails at the first section too.
    if (result == PickResult::FirstSectionFails) return false;
  }
  return false;
}

}  // namespace

std::string MapListingMonster(const std::string& name, const std::string& code) {
  const std::vector<std::string> lines = TableLines();
  std::vector<std::size_t> named;  // where the monster's name and code stand
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == name && lines[i + 1] == code) named.push_back(i);
  }
  std::size_t budget = kMostLookupReads;
  try {
    for (const MapSections& map : MapsOfTable(lines)) {
      if (CanMeet(map, lines, named, name, code, budget)) return map.spelling;
    }
  } catch (const LineCursor::LookupTooLong&) {
  }
  return "";
}

void LoadEncounterSettings() {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  const NextLine next = [table] { return ReadLine(table); };
  while (SkipToEncountersOf(table, state.currentMap)) {
    ReadEncounterCounts(next, state.monsterKinds, state.encounterRate);
  }
  CloseFile(table);
}

}  // namespace velmor
