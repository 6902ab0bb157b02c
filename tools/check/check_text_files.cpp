// The two scripts read line by line: the dialogue of speech.dat and the
// encounters of rndbattl.dat.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/story/story_places.h"
#include "game/ui/dialogue_box.h"
#include "game/world/encounter_table.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"
#include "tools/lib/world_sources.h"

namespace velmor::tools {
namespace {

// The labels the program passes to its dialogue boxes, with who shows them
// and the maps where that can happen: none for the menus, which every map
// opens. The story's events compare map names exactly.
struct Label {
  const char* name;
  const char* shownBy;
  std::vector<const char*> anyOf;   // shown once one of these maps is reached
  const char* alsoNeeds = nullptr;  // and this one too (the axe's map)
};
const std::array<Label, 12> kLabels = {{
    {"NotProgrammed", "the main menu's Equip, Save and Load", {}},
    {"ConfirmQuit", "the main menu's Quit", {}},
    {"CantPassYet", "the obstacles of frst2 and mud2", {kFrst2Obstacle.map, kMud2Obstacle.map}},
    {"DeadGuysBook", "the book in maze3", {kDeadGuysBook.map}},
    {"AguaSign", "the sign in mud1", {kAguaSign.map}},
    {"UndergroundLake", "the lake in mud3", {kLake.map}},
    {"GotAxe", "the axe in ug3", {kAxePlace.map}},
    {"Scram1", "hdt1top", {kHermitSigns[0].map}},
    {"Scram2", "hdt1top", {kHermitSigns[1].map}},
    {"Scram3", "hdt1top", {kHermitSigns[2].map}},
    {"Scram4", "hdt1top", {kHermitSigns[3].map}},
    {"CHOP", "the axe's use", {kFrst2Obstacle.map, kMud2Obstacle.map}, kAxePlace.map},
}};

bool Reached(const CheckContext& context, const char* map) {
  return std::find(context.reachable.begin(), context.reachable.end(), map) !=
         context.reachable.end();
}

// A label the world's maps never lead to can never be shown, so nothing
// about it stops this world.
bool CanBeShown(const CheckContext& context, const Label& label) {
  if (label.alsoNeeds != nullptr && !Reached(context, label.alsoNeeds)) return false;
  if (label.anyOf.empty()) return true;
  for (const char* map : label.anyOf) {
    if (Reached(context, map)) return true;
  }
  return false;
}

constexpr const char* kSpeech = "speech.dat";
constexpr const char* kEncounters = "rndbattl.dat";

bool IsLabelLine(const std::string& line) {
  return line.size() > 2 && line.compare(0, 2, "//") == 0 && line != "///";
}

std::optional<std::vector<std::string>> Lines(CheckContext& context, const char* file) {
  std::optional<std::vector<std::string>> lines;
  context.session.Attempt([&] { lines = ReadGameLines(file); });
  return lines;
}

// The map the hero can reach whose section `line` is the header of
// (upper-cased), or "".
std::string ReachableSectionOpened(const CheckContext& context, const std::string& line) {
  for (const std::string& map : context.reachableUpper) {
    if (OpensEncountersOf(line, map)) return map;
  }
  return "";
}

bool OpensReachableSection(const CheckContext& context, const std::string& line) {
  return !ReachableSectionOpened(context, line).empty();
}

// Hands out the lines of a file one at a time from `at`, as the game's reads
// would; a read past the end gives an empty line and is remembered.
struct LineCursor {
  const std::vector<std::string>& lines;
  std::size_t at;
  bool pastEnd = false;

  std::string Next() {
    if (at >= lines.size()) {
      pastEnd = true;
      ++at;
      return "";
    }
    return lines[at++];
  }
};

}  // namespace

void CheckSpeech(CheckContext& context) {
  const auto lines = Lines(context, kSpeech);
  if (!lines) {
    context.findings.Error(kSpeech, 0, "the file is missing; every dialogue box reads it");
    return;
  }
  if (lines->empty()) {
    // Said once, in place of every label it lacks.
    context.findings.Error(kSpeech, 0,
                           "the file is empty; every dialogue box reads its section from it, so "
                           "the game stops at the first it shows");
    return;
  }
  for (const Label& label : kLabels) {
    if (!CanBeShown(context, label)) continue;
    const std::string wanted = SectionHeader(label.name);
    std::size_t at = 0;
    while (at < lines->size() && UpperCase((*lines)[at]) != wanted) ++at;
    if (at == lines->size()) {
      std::size_t near = 0;
      while (near < lines->size() && UpperCase(Trim((*lines)[near])) != wanted) ++near;
      if (near < lines->size()) {
        context.findings.Error(kSpeech, static_cast<int>(near) + 1,
                               std::string("the label line of ") + label.name +
                                   " has blanks around it, so the game does not find it; " +
                                   label.shownBy + " would stop the game");
      } else {
        context.findings.Error(kSpeech, 0,
                               std::string("there is no section //") + label.name + " for " +
                                   label.shownBy + "; the game stops when it looks for it");
      }
      continue;
    }
    // The search always starts at the top, so a later section of the same
    // label is never shown.
    for (std::size_t later = at + 1; later < lines->size(); ++later) {
      if (UpperCase((*lines)[later]) != wanted) continue;
      context.findings.Warning(kSpeech, static_cast<int>(later) + 1,
                               std::string("a second section //") + label.name +
                                   "; the game shows only the first (line " +
                                   std::to_string(at + 1) + ") and never this one");
      break;
    }
    std::size_t end = at + 1;
    std::size_t strayLabel = 0;
    std::size_t blankEnd = 0;
    while (end < lines->size() && (*lines)[end] != "///") {
      if (strayLabel == 0 && IsLabelLine((*lines)[end])) strayLabel = end + 1;
      if (blankEnd == 0 && Trim((*lines)[end]) == "///") blankEnd = end + 1;
      ++end;
    }
    if (blankEnd != 0 && (strayLabel == 0 || blankEnd <= strayLabel)) {
      context.findings.Warning(kSpeech, static_cast<int>(blankEnd),
                               std::string("the end line of //") + label.name +
                                   " has blanks around \"///\", so it ends nothing: the game "
                                   "shows it as text and reads on into the lines after it");
      if (end == lines->size()) {
        context.findings.Error(kSpeech, static_cast<int>(at) + 1,
                               std::string("the section //") + label.name +
                                   " has no end line \"///\"; the game reads past the end of "
                                   "the file");
      }
      continue;
    }
    for (std::size_t line = at + 1; line < end; ++line) {
      const std::size_t length = (*lines)[line].size();
      if (length <= kDialogueColumns || IsLabelLine((*lines)[line])) continue;
      context.findings.Warning(kSpeech, static_cast<int>(line) + 1,
                               "a line of " + std::string(label.name) + " is " +
                                   std::to_string(length) + " characters; a box line holds " +
                                   std::to_string(kDialogueColumns) +
                                   ", so the rest wraps onto the next row of the box");
      break;
    }
    if (end == lines->size()) {
      context.findings.Error(kSpeech, static_cast<int>(at) + 1,
                             std::string("the section //") + label.name +
                                 " has no end line \"///\"; the game reads past the end of the "
                                 "file");
    } else if (strayLabel != 0) {
      context.findings.Warning(kSpeech, static_cast<int>(strayLabel),
                               std::string("the section //") + label.name +
                                   " runs on into this label line, which the game shows as text; "
                                   "an end line \"///\" is missing before it");
    } else if (const std::size_t count = end - at - 1;
               count > 0 && count % kDialogueLinesPerPage == 0) {
      context.findings.Warning(
          kSpeech, static_cast<int>(at) + 1,
          std::string("the section //") + label.name + " holds " + std::to_string(count) +
              " lines, a whole number of pages of " + std::to_string(kDialogueLinesPerPage) +
              ": the game shows one more page after them, empty, and waits for one more key");
    }
  }
}

void CheckEncounters(CheckContext& context) {
  const auto lines = Lines(context, kEncounters);
  if (!lines) {
    context.findings.Error(kEncounters, 0, "the file is missing; the game reads it at every map");
    return;
  }
  const std::size_t count = lines->size();
  // LoadMap takes the two lines after a header of its map as the section's
  // numbers and compares only the lines after them, whatever they hold: per
  // map, the first line it compares again.
  std::map<std::string, std::size_t> comparedFrom;
  std::map<std::string, int> firstHeaders;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& line = (*lines)[i];
    const std::string opened = ReachableSectionOpened(context, line);
    if (!opened.empty()) {
      if (i < comparedFrom[opened]) continue;
      comparedFrom[opened] = i + 3;
    } else {
      if (line.compare(0, 2, "//") == 0 &&
          OpensReachableSection(context, SectionHeader(Trim(line.substr(2))))) {
        context.findings.Warning(kEncounters, static_cast<int>(i) + 1,
                                 "the header has blanks around the map's name, so it matches no "
                                 "map and the section is never used");
      }
      continue;
    }
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string map = line.substr(2);
    // The section read as the game reads it, from the line after the header.
    LineCursor cursor{*lines, i + 1};
    const NextLine next = [&cursor] { return cursor.Next(); };
    Number kinds = 0;
    Number rate = 0;
    std::size_t recordsFrom = 0;
    std::vector<std::pair<int, MonsterRecord>> monsters;
    const std::optional<DosError> failure = context.session.Attempt([&] {
      ReadEncounterCounts(next, kinds, rate);
      recordsFrom = cursor.at;
      if (cursor.pastEnd || rate <= 0) return;  // a rate of 0 never fires, so reads no record
      // The pick runs from 1 to k rounded up; a k of 0 or less picks record 1.
      const double needed = kinds > 0 ? std::ceil(kinds) : 1;
      for (double kind = 0; kind < needed && !cursor.pastEnd; ++kind) {
        const std::size_t first = cursor.at;
        MonsterRecord monster;
        ReadMonster(next, monster);
        // Its first value stands on the record's third line.
        if (!cursor.pastEnd) monsters.emplace_back(static_cast<int>(first) + 3, monster);
      }
    });
    if (failure) {
      context.findings.Error(kEncounters, lineNumber,
                             "the section of " + map +
                                 " holds a number beyond the game's range (about 3.4E+38); the "
                                 "game stops with \"Overflow\" when it reads it");
      continue;
    }
    if (cursor.pastEnd && recordsFrom > count) {
      context.findings.Error(kEncounters, lineNumber,
                             "the header of " + map +
                                 " stands among the last two lines; the game reads its two "
                                 "numbers past the end of the file");
      continue;
    }
    for (const auto& [numberLine, what] :
         {std::pair{i + 1, "number of monster kinds"}, std::pair{i + 2, "encounter rate"}}) {
      if (IsNumberText((*lines)[numberLine])) continue;
      context.findings.Warning(
          kEncounters, static_cast<int>(numberLine) + 1,
          "the " + std::string(what) + " of " + map + ", \"" + (*lines)[numberLine].substr(0, 40) +
              "\", is no number; the game takes it as " +
              Trim(FormatNumber(static_cast<Number>(ParseNumber((*lines)[numberLine])))));
    }
    if (const auto [first, isFirst] = firstHeaders.emplace(opened, lineNumber); !isFirst) {
      context.findings.Warning(kEncounters, lineNumber,
                               "a second section of " + map + " (the first is on line " +
                                   std::to_string(first->second) +
                                   "): the game takes the last section's numbers, and each "
                                   "encounter on " +
                                   map + " fights once for every section");
    }
    if (rate <= 0) continue;
    if (cursor.pastEnd) {
      context.findings.Error(kEncounters, lineNumber,
                             "the section of " + map + " counts " + Trim(FormatNumber(kinds)) +
                                 " monsters but only " + std::to_string(monsters.size()) +
                                 " records of four lines follow; an encounter can read past "
                                 "the end of the file");
      continue;
    }
    if (!context.firstEncounters) context.firstEncounters = {map, lineNumber};
    context.monsters.insert(context.monsters.end(), monsters.begin(), monsters.end());
    // A count beyond the records takes the next section's header and lines
    // as a monster: said once, in place of the values misread from them.
    std::size_t strayHeader = cursor.at;
    for (std::size_t j = recordsFrom; j < cursor.at; ++j) {
      if (!OpensReachableSection(context, (*lines)[j])) continue;
      strayHeader = j;
      break;
    }
    for (const auto& [firstValueLine, monster] : monsters) {
      if (static_cast<std::size_t>(firstValueLine) >= strayHeader) break;
      const std::string& text = (*lines)[static_cast<std::size_t>(firstValueLine)];
      if (IsNumberText(text)) continue;
      context.findings.Warning(kEncounters, firstValueLine + 1,
                               "the second value of " + monster.name + ", \"" + text.substr(0, 40) +
                                   "\", is no number; the game takes it as " +
                                   Trim(FormatNumber(monster.stat2)) +
                                   " (a monster is four lines: name, code, first value, second "
                                   "value)");
    }
    if (strayHeader < cursor.at) {
      context.findings.Warning(kEncounters, lineNumber,
                               "the section of " + map + " counts " + Trim(FormatNumber(kinds)) +
                                   " monsters, more than its records; an encounter takes the "
                                   "next section's lines as a monster");
    }
  }
}

}  // namespace velmor::tools
