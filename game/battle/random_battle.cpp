#include "game/battle/random_battle.h"

#include <cmath>
#include <string>

#include "game/battle/battle_hand_off.h"
#include "game/battle/monster_record.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/world/encounter_table.h"
#include "game/world/map_loading.h"

namespace velmor {
namespace {

constexpr Number kSecondsBetweenChecks = 3;
constexpr double kSecondsPerDay = 86400;

// Fewer than three seconds since the last evaluated check. The clock starts
// again at 0 at midnight; the time that has passed is counted across it, so
// that a check made late in the day does not hold off encounters until the
// clock has climbed back past it.
bool CheckedTooRecently(Number now) {
  const Number last = state.lastEncounterCheck;
  if (now >= last) return now < last + kSecondsBetweenChecks;
  return static_cast<double>(now) + kSecondsPerDay <
         static_cast<double>(last) + kSecondsBetweenChecks;
}

void ReadMonsters(FileNumber table, double pick) {
  for (double n = 1; n <= pick; ++n) {
    state.lastMonster.name = ReadLine(table);
    state.lastMonster.code = ReadLine(table);
    state.lastMonster.stat1 = ReadLine(table);
    Number stat2 = static_cast<Number>(ParseNumber(ReadLine(table)));
    stat2 = std::floor(stat2 + stat2 * Random());
    state.lastMonster.stat2 = stat2;
  }
}

// One battle for every section of the current map, each with the same
// pick. The table stays open across the battle and its redraw, so the scan
// goes on from the line after the last record read.
void FightEverySection(double pick) {
  const std::string header = SectionHeader(state.currentMap);
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  while (!AtEnd(table)) {
    if (!EqualsWhenUpperCased(ReadLine(table), header)) continue;
    ReadLine(table);  // the number of monster kinds
    ReadLine(table);  // the encounter rate
    ReadMonsters(table, pick);
    WriteHandOff(state.lastMonster);
    RunCommand("battle.exe");
    ReadBattleResult();
    LoadPalette();
    ClearScreen();
    LoadMap(state.currentMap);
  }
  CloseFile(table);
}

}  // namespace

void RandomBattle() {
  if (CheckedTooRecently(ClockSeconds())) return;
  Reseed(ClockSeconds());
  const double roll = std::floor(Random() * 100.0 + 1.0);
  if (state.encounterRate != -1 && roll <= state.encounterRate) {
    const double pick = std::floor(Random() * static_cast<double>(state.monsterKinds) + 1.0);
    FightEverySection(pick);
  }
  state.lastEncounterCheck = ClockSeconds();
}

}  // namespace velmor
