#include "game/battle/random_battle.h"

#include <cmath>
#include <string>

#include "game/battle/battle_hand_off.h"
#include "game/battle/monster_record.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/world/encounter_table.h"
#include "game/world/map_loading.h"

namespace velmor {
namespace {

constexpr Number kSecondsBetweenChecks = 3;
constexpr double kSecondsPerDay = 86400;

}  // namespace

// Fewer than three seconds since the last evaluated check. The clock starts
// again at 0 at midnight, and the time that has passed is counted across it,
// so that a check made late in the day does not hold off encounters until
// the clock has climbed back past it. Only a step back of more than half a
// day is such a wrap: a clock set back by less (by a key script, or by the
// end of daylight saving time) has not passed midnight, and, as on a clock
// that never wraps, no check is evaluated until it is three seconds past
// the last one again.
bool CheckedTooRecently(Number now, Number last) {
  const bool wrapped = static_cast<double>(last) - static_cast<double>(now) > kSecondsPerDay / 2;
  if (!wrapped) return now < last + kSecondsBetweenChecks;
  return static_cast<double>(now) + kSecondsPerDay <
         static_cast<double>(last) + kSecondsBetweenChecks;
}

// A monster's second value v, drawn between v and 2v: floor(v + v * r) for
// the generator's 0 <= r < 1. Worked out in double precision, where v * r
// is exact and v + v * r stays below 2v, and stored rounded towards zero, so
// that a whole v >= 1 gives at most 2v - 1 (a sum rounded to single
// precision would reach 2v on the generator's top draw).
Number RandomisedSecondValue(Number v, float r) {
  const double drawn = std::floor(static_cast<double>(v) + static_cast<double>(v) * r);
  Number stored = ToNumber(drawn);
  if (std::fabs(static_cast<double>(stored)) > std::fabs(drawn)) {
    stored = std::nextafter(stored, static_cast<Number>(0));
  }
  return stored;
}

namespace {

void ReadMonsters(const NextLine& next, double pick) {
  for (double n = 1; n <= pick; ++n) {
    ReadMonster(next, state.lastMonster);
    state.lastMonster.stat2 = RandomisedSecondValue(state.lastMonster.stat2, Random());
  }
}

// One battle for every section of the current map, each with the same
// pick. The table stays open across the battle and its redraw, so the scan
// goes on from the line after the last record read.
void FightEverySection(double pick) {
  const FileNumber table = OpenFile("rndbattl.dat", FileMode::Input);
  const NextLine next = [table] { return ReadLine(table); };
  while (SkipToEncountersOf(table, state.currentMap)) {
    SkipEncounterCounts(next);
    ReadMonsters(next, pick);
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
  if (CheckedTooRecently(ClockSeconds(), state.lastEncounterCheck)) return;
  Reseed(ClockSeconds());
  const double roll = std::floor(Random() * 100.0 + 1.0);
  if (state.encounterRate != -1 && roll <= state.encounterRate) {
    const double pick = std::floor(Random() * static_cast<double>(state.monsterKinds) + 1.0);
    FightEverySection(pick);
  }
  state.lastEncounterCheck = ClockSeconds();
}

}  // namespace velmor
