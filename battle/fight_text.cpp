/*
 * Turns the figures of a fight into the sentences shown to the player. OpeningLines, RoundLines
 * and EndLines build whole sentences from the monster's name and a report, and pass them to Add,
 * which breaks them with Wrapped and appends the pieces. The order of the Add calls is therefore
 * the order in which the lines are read. Nothing is kept between calls.
 */
#include "battle/fight_text.h"

#include "game/shell/letter_case.h"

namespace velmor::battle {
namespace {

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = UpperCaseLetter(text[0]);
  return text;
}

void Add(std::vector<std::string>& lines, std::string_view text) {
  for (std::string& line : Wrapped(text)) lines.push_back(std::move(line));
}

}  // namespace

// The whole name goes to lower case so that it can stand inside a sentence; where it opens one,
// Capitalised raises the first letter.
std::string TheMonster(std::string_view name) { return "the " + LowerCase(std::string(name)); }

std::vector<std::string> Wrapped(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    if (word.empty()) break;
    // A word too long for a line is cut by force, after the line so far is put out: 80 letters
    // give pieces of 38 and 38, and the last 4 begin the next line, where further words may join
    // them.
    while (word.size() > kMessageColumns) {
      if (!line.empty()) lines.push_back(std::move(line));
      lines.emplace_back(word.substr(0, kMessageColumns));
      line.clear();
      word.remove_prefix(kMessageColumns);
    }
    // The 1 is the blank between: after 30 characters a word of 7 still fits (38), one of 8 starts
    // a new line.
    if (!line.empty() && line.size() + 1 + word.size() > kMessageColumns) {
      lines.push_back(std::move(line));
      // A moved-from string holds no promised value, so it is cleared before it is used again.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> OpeningLines(std::string_view monster, int recovered) {
  std::vector<std::string> lines;
  Add(lines, Capitalised(TheMonster(monster)) + " attacks!");
  if (recovered > 0) {
    Add(lines, "You have rested and won back " + std::to_string(recovered) + " health.");
  }
  return lines;
}

std::vector<std::string> RoundLines(std::string_view monster, const RoundReport& report) {
  const std::string it = TheMonster(monster);
  std::vector<std::string> lines;
  switch (report.action) {
    case Action::Attack:
      Add(lines, "You hit " + it + " for " + std::to_string(report.heroDealt) + ".");
      break;
    case Action::Defend:
      Add(lines, "You raise your guard.");
      break;
    case Action::Run:
      Add(lines, report.runFailed ? "You try to run, but cannot get away!" : "You get away.");
      break;
  }
  // Stands outside the switch so that a blow is told whatever the action was: a failed run can
  // give its own line and then the blow's.
  if (report.monsterStruck) {
    if (report.blocked) {
      Add(lines, "You block the great blow of " + it + ".");
    } else if (report.gatheredBlow) {
      Add(lines, Capitalised(it) + " strikes hard! You lose " +
                     std::to_string(report.monsterDealt) + " health.");
    } else if (report.monsterDealt == 0) {
      Add(lines, Capitalised(it) + " cannot get past your guard.");
    } else {
      Add(lines, Capitalised(it) + " hits you for " + std::to_string(report.monsterDealt) + ".");
    }
  }
  if (report.gathersNext) Add(lines, Capitalised(it) + " gathers itself for a great blow.");
  return lines;
}

std::vector<std::string> EndLines(std::string_view monster, const Aftermath& after) {
  const std::string it = TheMonster(monster);
  std::vector<std::string> lines;
  switch (after.outcome) {
    case Outcome::Won:
      Add(lines, "You have beaten " + it + ". You gain " + std::to_string(after.experienceGained) +
                     " experience.");
      if (after.newLevel != 0) {
        Add(lines, "You are now level " + std::to_string(after.newLevel) + ", and your health is " +
                       std::to_string(after.health) + ".");
      }
      break;
    case Outcome::Lost:
      Add(lines,
          "You fall. Much later you wake, with " + std::to_string(after.health) + " health.");
      if (after.experienceLost > 0) {
        Add(lines, "You have lost " + std::to_string(after.experienceLost) + " experience.");
      }
      break;
    // An escape needs no more words here: RoundLines has already said "You get away."
    case Outcome::Fled:
    case Outcome::Going:
      break;
  }
  return lines;
}

}  // namespace velmor::battle
