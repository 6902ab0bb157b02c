#include "game/battle/battle_hand_off.h"

#include <array>
#include <string>

#include "game/host/host.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {
namespace {

// The hero's entry for the battle program: his code and name, then four
// lines that are the battle program's business (side, and what it draws).
constexpr std::array<const char*, 6> kHeroEntryStart = {"DU", "Dude", "L", "6", "288", "136"};
// The same four lines for the monster's entry.
constexpr std::array<const char*, 4> kMonsterEntryMiddle = {"R", "4", "20", "136"};

std::string Formatted(Integer value) { return FormatNumber(static_cast<Number>(value)); }

}  // namespace

void WriteHandOff(const MonsterRecord& monster) {
  const FileNumber file = OpenFile("passtuff.tmp", FileMode::Output);
  WriteLine(file, "2");
  for (const char* line : kHeroEntryStart) WriteLine(file, line);
  WriteLine(file, Formatted(state.heroBaseStats[1]));
  WriteLine(file, Formatted(state.heroStats[1]));
  WriteLine(file, Formatted(state.heroStats[2]));

  WriteLine(file, monster.code);
  WriteLine(file, monster.name);
  for (const char* line : kMonsterEntryMiddle) WriteLine(file, line);
  // The monster's first value stands where the hero's base and current
  // values do, written back exactly as the table had it.
  WriteLine(file, monster.stat1);
  WriteLine(file, monster.stat1);
  WriteLine(file, FormatNumber(monster.stat2));
  CloseFile(file);
  // The answer to an earlier hand-off goes, so that a battle program that
  // leaves none is never taken to have given the old one.
  RemoveFileIfPresent("passback.tmp");
}

void ReadBattleResult() {
  const FileNumber file = OpenFile("passback.tmp", FileMode::Input);
  const std::string line = ReadLine(file);
  CloseFile(file);
  state.heroStats[1] = ToInteger(ParseNumber(line));
}

}  // namespace velmor
