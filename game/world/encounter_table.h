#pragma once
// rndbattl.dat: per map a header "//name", the number of monster kinds, the
// encounter rate in percent, and four lines per monster (name, code, first
// value, second value). The game and the world checker read it through the
// readers below, so both take the same lines for the same things.

#include <cstddef>
#include <functional>
#include <string>

#include "game/host/host.h"
#include "game/shell/game_state.h"

namespace velmor {

// Gives the next line of rndbattl.dat: the game's open file, or a tool's
// copy of its lines.
using NextLine = std::function<std::string()>;

// Whether `line` is the header of the section of `map`.
bool OpensEncountersOf(const std::string& line, const std::string& map);

// Reads on in the open table to the line after the next header of `map`'s
// section: true; false once the table is read to its end (also when it was
// there already).
bool SkipToEncountersOf(FileNumber table, const std::string& map);

// The two lines after a section's header, the number of monster kinds
// stored before the rate is read.
void ReadEncounterCounts(const NextLine& next, Number& kinds, Number& rate);
// The same two lines passed over unread.
void SkipEncounterCounts(const NextLine& next);

// One monster's four lines into `monster`, field by field; its second value
// as written, before a fight draws it.
void ReadMonster(const NextLine& next, MonsterRecord& monster);

// The map a line opens the section of, as the line spells it ("//frst1"
// -> "frst1", so that OpensEncountersOf(line, map) holds); "" for a line
// that opens no section.
std::string MapOfSection(const std::string& line);

// The map a fight against a monster of this name and code (exactly as the
// game hands them over) is fought on, as the map's first header spells it;
// "" when none. Each map the table has headers for is read as the game reads
// it when it is on that map: LoadMap's counts of its sections, then
// RandomBattle's scan with every pick the number of kinds allows, each
// section handing over its record number pick; every other line, free text
// and other maps' sections included, is only passed over. The first map, in
// the order of the maps' first headers, on which a fight can meet the
// monster is the answer. A map whose reading stops the game (a number beyond
// the game's range, a section running past the end) holds no fight from
// where it stops. The table is read once; a missing one stops with the
// host's error. A table that would take more than kMostLookupReads line
// reads to answer gives "".
inline constexpr std::size_t kMostLookupReads = std::size_t{1} << 22;
std::string MapListingMonster(const std::string& name, const std::string& code);

// Sets monsterKinds and encounterRate from every section of currentMap; a
// later section wins. A map without a section keeps both as they are.
void LoadEncounterSettings();

}  // namespace velmor
