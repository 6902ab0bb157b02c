// walk.dat and colors.pal: the files the game's start reads besides the
// tile catalogue.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "game/story/story_places.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

// Checking of colors.pal ends at this count, so numbers after the 1024th are neither tested nor
// reported.
constexpr int kPaletteNumbers = 1024;

// A row or column of a triple, which the game compares as the number it
// reads without storing it: one beyond the range of the game's numbers
// ("1E39") is a number all the same, and lies off the map.
bool IsCellNumber(const std::string& field) {
  return IsNumberText(field) || std::fabs(ParseNumber(field)) > std::numeric_limits<Number>::max();
}

// The fields of walk.dat as the game's ReadField takes them, each with its
// line: a blank line is one empty field.
std::vector<std::pair<std::string, int>> WalkFields(CheckContext& context) {
  std::vector<std::pair<std::string, int>> fields;
  context.session.Attempt([&] {
    const auto lines = ReadGameLines("walk.dat");
    if (!lines) return;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::vector<std::string> ofLine = FieldsOfLine((*lines)[i]);
      if (ofLine.empty()) ofLine.push_back("");
      for (std::string& field : ofLine)
        fields.emplace_back(std::move(field), static_cast<int>(i) + 1);
    }
  });
  return fields;
}

// A triple of the world's own (not one the story rewrites) that opens no
// cell: its map is none of the world's, or its row or column lies off the
// grid.
void CheckWalkCells(CheckContext& context, const std::vector<std::pair<std::string, int>>& fields) {
  for (std::size_t at = 0; at + 2 < fields.size(); at += 3) {
    const int slot = static_cast<int>(at) + 1;
    if (slot == kMazePassage.overrideSlot || slot == kFrst2Obstacle.overrideSlot ||
        slot == kMud2Obstacle.overrideSlot) {
      continue;
    }
    const std::string map = Trim(fields[at].first);
    const int line = fields[at].second;
    bool mapFound = false;
    context.session.Attempt([&] {
      mapFound = ReadGameLines("maps\\" + (map.find('.') == std::string::npos ? map + ".map" : map))
                     .has_value();
    });
    // frst1's own check names its missing map file.
    if (!map.empty() && !mapFound && !EqualsWhenUpperCased(map, "FRST1")) {
      context.findings.Warning("walk.dat", line,
                               "the triple for " + map + " names no map of the world (maps\\" +
                                   map + ".map is missing), so it opens no cell");
      return;
    }
    const double row = ParseNumber(fields[at + 1].first);
    const double column = ParseNumber(fields[at + 2].first);
    if (IsCellNumber(fields[at + 1].first) && IsCellNumber(fields[at + 2].first) &&
        (row < 0 || row > 11 || column < 0 || column > 19)) {
      context.findings.Warning("walk.dat", line,
                               "the triple for " + map + " names row " +
                                   Trim(fields[at + 1].first) + ", column " +
                                   Trim(fields[at + 2].first) +
                                   ", which lies off the map (rows 0 to 11, columns 0 to 19), "
                                   "so it opens no cell");
      return;
    }
  }
}

// A triple whose row or column is no number opens another cell than meant
// (the game takes such a field as 0), and a field too few shifts every
// triple after it.
void CheckWalkTriples(CheckContext& context) {
  const std::vector<std::pair<std::string, int>> fields = WalkFields(context);
  // A blank line is one empty field: every triple after it is read a field
  // off, whatever the lines say.
  for (std::size_t at = 0; at < fields.size(); ++at) {
    const auto& [field, line] = fields[at];
    const bool alone = (at == 0 || fields[at - 1].second != line) &&
                       (at + 1 == fields.size() || fields[at + 1].second != line);
    if (!field.empty() || !alone || at + 1 == fields.size()) continue;
    context.findings.Warning("walk.dat", line,
                             "a blank line, which the game reads as one empty field, so every "
                             "triple after it is read one field off; a triple is map, row, "
                             "column");
    return;
  }
  // A line of more fields than a triple is the cause of every misread triple
  // after it, said in their place.
  std::map<int, int> fieldsOfLine;
  for (const auto& [field, line] : fields) ++fieldsOfLine[line];
  int before = 0;
  for (const auto& [line, count] : fieldsOfLine) {
    if (before % 3 == 0 && count > 3 && count % 3 != 0) {
      const int extra = count % 3;
      context.findings.Warning(
          "walk.dat", line,
          "the line holds " + std::to_string(count) +
              " fields; a triple is map, row, column, one to a line, and the game reads the "
              "fields one after another, so every triple after this line is read " +
              std::to_string(extra) + (extra == 1 ? " field" : " fields") + " off");
      return;
    }
    before += count;
  }
  for (std::size_t at = 0; at + 2 < fields.size(); at += 3) {
    for (std::size_t part = 1; part <= 2; ++part) {
      const auto& [field, line] = fields[at + part];
      if (IsCellNumber(field)) continue;
      context.findings.Warning(
          "walk.dat", line,
          std::string("the ") + (part == 1 ? "row" : "column") + " \"" + field +
              "\" of the triple for " + fields[at].first +
              " is no number, so the game takes it as " +
              Trim(FormatNumber(static_cast<Number>(ParseNumber(field)))) +
              (field.empty() ? " (a blank line is an empty field, and the triples after it are "
                               "read one field off)"
                             : "") +
              "; a triple is map, row, column");
      return;
    }
  }
  CheckWalkCells(context, fields);
  if (fields.size() % 3 != 0) {
    context.findings.Warning("walk.dat", fields.back().second,
                             "the file ends in a triple of " + std::to_string(fields.size() % 3) +
                                 (fields.size() % 3 == 1 ? " field" : " fields") +
                                 "; a triple is map, row, column");
  }
}

// colors.pal written a colour to a line, as the builder writes it: a line of
// another count, or a field that is no number, is the cause of every wrong
// colour after it.
void CheckPaletteLines(CheckContext& context, const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> fields;
  context.session.Attempt([&] {
    for (const std::string& line : lines) {
      std::vector<std::string> ofLine;
      for (const std::string& field : FieldsOfLine(line)) {
        std::size_t at = 0;
        const std::string spaced = field + " ";
        for (std::size_t blank; (blank = spaced.find(' ', at)) != std::string::npos;
             at = blank + 1) {
          if (blank > at) ofLine.push_back(spaced.substr(at, blank - at));
        }
        if (Trim(field).empty()) ofLine.push_back("");
      }
      fields.push_back(ofLine);
    }
  });
  for (std::size_t i = 0; i < fields.size(); ++i) {
    for (const std::string& field : fields[i]) {
      // A number with an exponent or in &H form is a number too.
      const std::size_t digit = field.find_first_not_of("+-");
      if (IsNumberText(field) ||
          (digit != std::string::npos && std::isdigit(static_cast<unsigned char>(field[digit]))) ||
          field.rfind("&", 0) == 0) {
        continue;
      }
      context.findings.Warning("colors.pal", static_cast<int>(i) + 1,
                               "the field \"" + field.substr(0, 40) +
                                   "\" is no number; the game takes it as " +
                                   Trim(FormatNumber(static_cast<Number>(ParseNumber(field)))));
      return;
    }
  }
  if (fields.empty() || fields[0].size() != 4) return;
  for (std::size_t i = 1; i < fields.size() && i < 256; ++i) {
    if (fields[i].size() == 4) continue;
    context.findings.Warning("colors.pal", static_cast<int>(i) + 1,
                             "the line holds " + std::to_string(fields[i].size()) +
                                 " numbers where a colour takes 4 (unused, red, green, blue); "
                                 "the game reads the numbers one after another, so every colour "
                                 "after it is read off by the difference");
    return;
  }
}

}  // namespace

void CheckStartFiles(CheckContext& context) {
  const std::optional<DosError> walk = context.session.Attempt([] { LoadPassOverrides(); });
  if (walk == DosError::FileNotFound) {
    context.findings.Error("walk.dat", 0, "the file is missing; the game reads it at its start");
  } else if (walk == DosError::SubscriptOutOfRange) {
    const std::vector<std::pair<std::string, int>> fields = WalkFields(context);
    constexpr int kTableSlots = decltype(GameState::passOverrides)::kLast;
    const int line = static_cast<int>(fields.size()) > kTableSlots
                         ? fields[static_cast<std::size_t>(kTableSlots)].second
                         : 0;
    context.findings.Error("walk.dat", line,
                           "the file holds " + std::to_string(fields.size()) +
                               " fields, and the game's table of pass overrides holds " +
                               std::to_string(kTableSlots) +
                               ": it stops at its start with \"Subscript out of range\" at this "
                               "line, the first field beyond it");
  } else if (walk) {
    context.findings.Error(
        "walk.dat", 0, std::string("the game stops reading it: ") + std::string(ErrorText(*walk)));
  } else {
    CheckWalkTriples(context);
  }

  std::optional<std::vector<std::string>> lines;
  context.session.Attempt([&] { lines = ReadGameLines("colors.pal"); });
  if (!lines) {
    context.findings.Error("colors.pal", 0, "the file is missing; the game reads it at its start");
    return;
  }
  CheckPaletteLines(context, *lines);
  int count = 0;
  int badLine = 0;
  int badCount = 0;
  std::string badValue;
  for (std::size_t i = 0; i < lines->size() && count < kPaletteNumbers; ++i) {
    std::vector<double> numbers;
    context.session.Attempt([&] { numbers = NumbersOfLine((*lines)[i]); });
    for (const double number : numbers) {
      if (count == kPaletteNumbers) break;
      if (count % 4 != 0 && context.session.Attempt([number] { ToNumber(number); })) {
        context.findings.Error("colors.pal", static_cast<int>(i) + 1,
                               "a colour component beyond the game's range (about 3.4E+38); "
                               "the game stops with \"Overflow\" when it loads the palette");
        return;
      }
      const double component = RoundHalfEven(number);
      // The first number of each group of four is read and not used.
      if (count % 4 != 0 && (component < 0 || component > 63)) {
        if (badCount++ == 0) {
          badLine = static_cast<int>(i) + 1;
          badValue = FormatNumber(static_cast<Number>(number));
          if (badValue.front() == ' ') badValue.erase(0, 1);
        }
      }
      ++count;
    }
  }
  if (count < kPaletteNumbers) {
    context.findings.Error(
        "colors.pal", static_cast<int>(lines->size()),
        "the file holds " + std::to_string(count) +
            " numbers; the game reads 1024 (256 colours of four) and stops at its end");
  }
  if (badCount > 0) {
    context.findings.Warning(
        "colors.pal", badLine,
        "a colour component of " + badValue +
            " lies outside 0 to 63, so the colour table keeps only its low six bits" +
            (badCount > 1 ? " (" + std::to_string(badCount - 1) + " more such components)" : ""));
  }
}

}  // namespace velmor::tools
