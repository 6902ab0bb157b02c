#include "battle/fight.h"

#include <string>

#include "battle/battle_rules.h"
#include "battle/battle_screen.h"
#include "game/host/host.h"

namespace velmor::battle {
namespace {

const std::string kUpArrow("\0H", 2);
const std::string kDownArrow("\0P", 2);
const std::string kEnter = "\r";

constexpr const char* kChooseHint = "Up/Down: choose   Enter: act";
constexpr const char* kEndHint = "Press any key";

// Short enough for the message box.
std::string Short(const std::string& text) { return text.substr(0, 8); }

// The cursor stays on the action chosen last.
Action ChooseAction(int& cursor) {
  for (;;) {
    DrawMenu(cursor);
    const std::string key = WaitKey();
    if (key == kUpArrow) cursor = (cursor + kActionCount - 1) % kActionCount;
    if (key == kDownArrow) cursor = (cursor + 1) % kActionCount;
    if (key == kEnter) return static_cast<Action>(cursor);
  }
}

void ShowRound(const HandOff& fight, Action action, const RoundReport& report) {
  std::string first;
  switch (action) {
    case Action::Attack:
      first = "You hit: -" + std::to_string(report.heroDealt);
      break;
    case Action::Defend:
      first = "You defend.";
      break;
    case Action::Run:
      first = "You run.";
      break;
  }
  std::string second;
  if (report.outcome == Outcome::Going || report.outcome == Outcome::Lost) {
    second = Short(fight.monster.code) + " hits: -" + std::to_string(report.monsterDealt);
  }
  DrawMessage(first, second, kChooseHint);
}

void ShowEnd(Outcome outcome) {
  std::string line;
  switch (outcome) {
    case Outcome::Won:
      line = "You won!";
      break;
    case Outcome::Lost:
      line = "You fell.";
      break;
    case Outcome::Fled:
      line = "You got away.";
      break;
    case Outcome::Going:
      break;
  }
  DrawMessage(line, "", kEndHint);
}

}  // namespace

int PlayFight(HandOff fight) {
  LoadBattleColours();
  DrawArena(fight);
  DrawFighters(fight);
  DrawMessage("", "", kChooseHint);
  Outcome outcome = OutcomeBeforeFirstRound(fight);
  int cursor = 0;
  while (outcome == Outcome::Going) {
    const Action action = ChooseAction(cursor);
    const RoundReport report = PlayRound(fight, action);
    DrawFighters(fight);
    ShowRound(fight, action, report);
    outcome = report.outcome;
  }
  ShowEnd(outcome);
  WaitKey();
  return fight.hero.health;
}

}  // namespace velmor::battle
