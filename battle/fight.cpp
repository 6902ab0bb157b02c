#include "battle/fight.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/battle_screen.h"
#include "battle/fight_text.h"
#include "battle/grace.h"
#include "battle/hero_record.h"
#include "game/host/host.h"
#include "game/host/keys.h"

namespace velmor::battle {
namespace {

// The same hand-off, record and clock give the same dice.
std::uint64_t Seed(const HandOff& handOff, const HeroRecord& record, double now) {
  std::uint64_t seed = 1469598103934665603ULL;
  auto mix = [&](std::uint64_t value) { seed = (seed ^ value) * 1099511628211ULL; };
  std::uint64_t clockBits = 0;
  std::memcpy(&clockBits, &now, sizeof clockBits);
  mix(clockBits);
  for (const char c : handOff.monster.code + handOff.monster.name) {
    mix(static_cast<unsigned char>(c));
  }
  mix(static_cast<std::uint64_t>(handOff.monster.health));
  mix(static_cast<std::uint64_t>(handOff.monster.strength));
  mix(static_cast<std::uint64_t>(handOff.hero.health));
  mix(static_cast<std::uint64_t>(record.experience));
  return seed;
}

// The cursor stays on the action chosen last.
Action ChooseAction(const BattleLook& look, int& cursor) {
  for (;;) {
    DrawMenu(look, cursor);
    const std::string key = WaitKey();
    if (key == keys::kUp) cursor = (cursor + kActionCount - 1) % kActionCount;
    if (key == keys::kDown) cursor = (cursor + 1) % kActionCount;
    if (key == keys::kEnter) return static_cast<Action>(cursor);
  }
}

void Append(std::vector<std::string>& log, const std::vector<std::string>& lines) {
  log.insert(log.end(), lines.begin(), lines.end());
}

}  // namespace

int PlayFight(HandOff handOff) {
  const double opened = ClockSeconds();
  HeroRecord record = RecordForFight(ReadHeroRecord(), GameMark(), handOff.hero, opened);
  // No fight, no record written: his rest goes on from the last fight.
  if (LeftAlone(record, handOff, opened)) return handOff.hero.health;
  DiscardTypedKeys();
  FightState fight = OpenFight(handOff, record, opened);
  Dice dice(Seed(handOff, record, opened));

  const BattleLook look = LoadLook(handOff);
  std::vector<std::string> log =
      OpeningLines(handOff.monster.name, std::max(0, fight.hero.health - handOff.hero.health));
  DrawArena(look, fight);
  DrawMessages(look, log, false);

  Outcome outcome = OutcomeBeforeFirstRound(fight);
  int cursor = 0;
  while (outcome == Outcome::Going) {
    const Action action = ChooseAction(look, cursor);
    const RoundReport report = PlayRound(fight, action, dice);
    Append(log, RoundLines(handOff.monster.name, report));
    outcome = report.outcome;
    DrawPanels(look, fight);
    DrawMessages(look, log, false);
  }
  const Aftermath after = CloseFight(record, handOff, fight, outcome, ClockSeconds());
  Append(log, EndLines(handOff.monster.name, after));
  fight.hero.health = after.health;
  fight.hero.fullHealth = HeroFullHealth(handOff.hero.fullHealth, record.level);
  fight.heroLevel = record.level;
  // The fight is over: the screen again without the menu, and without a
  // monster that has fallen.
  DrawArena(look, fight);
  DrawMessages(look, log, true);
  WaitKey();
  record.clock = ClockSeconds();
  try {
    WriteGameFile(kRecordFile, FormatRecord(record));
  } catch (const HostError&) {
    // A full disk costs the hero his gains, never the game its answer: the
    // next fight finds the old record, whose health differs, and starts afresh.
  }
  return after.health;
}

}  // namespace velmor::battle
