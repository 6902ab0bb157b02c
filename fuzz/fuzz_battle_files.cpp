// The battle program's two inputs from outside: passtuff.tmp, which the game
// (or a world) hands it, and its own record hero.rec, which a snapshot or a
// world may bring. Whatever they hold, a fight on them plays out within
// range, and the record it leaves is one the battle program reads back.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "battle/battle_rules.h"
#include "battle/fight_text.h"
#include "battle/hand_off.h"
#include "battle/hero_record.h"

namespace {

using namespace velmor::battle;

constexpr int kMostRounds = 1000;

// A clock reading as the machine gives one: a single within the day.
double ClockReading(FuzzedDataProvider& data) {
  const float reading = data.ConsumeFloatingPointInRange<float>(0.0f, 86399.0f);
  return static_cast<double>(reading);
}

void PlayOut(const HandOff& handOff, HeroRecord record, FuzzedDataProvider& data) {
  const double opened = ClockReading(data);
  FightState fight = OpenFight(handOff, record, opened);
  Dice dice(data.ConsumeIntegral<std::uint64_t>());
  (void)OpeningLines(handOff.monster.name, fight.hero.health - handOff.hero.health);
  Outcome outcome = OutcomeBeforeFirstRound(fight);
  for (int round = 0; outcome == Outcome::Going && round < kMostRounds; ++round) {
    const auto action = static_cast<Action>(data.ConsumeIntegralInRange<int>(0, 2));
    const RoundReport report = PlayRound(fight, action, dice);
    (void)RoundLines(handOff.monster.name, report);
    outcome = report.outcome;
  }
  if (outcome == Outcome::Going) outcome = Outcome::Fled;
  const Aftermath after = CloseFight(record, handOff, fight, outcome, ClockReading(data));
  (void)EndLines(handOff.monster.name, after);
  (void)ResultLine(after.health);
  if (after.experienceGained < 0 || after.experienceLost < 0) std::abort();
  if (!ParseRecord(FormatRecord(record))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string handOffText = data.ConsumeRandomLengthString();
  const std::string recordText = data.ConsumeRandomLengthString();
  const std::optional<HeroRecord> saved = ParseRecord(recordText);
  if (saved && !ParseRecord(FormatRecord(*saved))) std::abort();
  HandOff handOff;
  try {
    handOff = ParseHandOff(handOffText);
  } catch (const HandOffError&) {
    return 0;
  }
  // A record goes on only for its own game and the health it handed back;
  // the input may ask for both, so that a saved record is fought on.
  std::int64_t game = data.ConsumeIntegral<std::int64_t>();
  if (saved && data.ConsumeBool()) {
    game = saved->game;
    if (saved->health >= -32768 && saved->health <= 32767) handOff.hero.health = saved->health;
  }
  PlayOut(handOff, RecordForFight(saved, game, handOff.hero, ClockReading(data)), data);
  return 0;
}
