// walk.dat and colors.pal: the files the game's start reads besides the
// tile catalogue.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

constexpr int kPaletteNumbers = 1024;

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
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

// A triple whose row or column is no number opens another cell than meant
// (the game takes such a field as 0), and a field too few shifts every
// triple after it.
void CheckWalkTriples(CheckContext& context) {
  const std::vector<std::pair<std::string, int>> fields = WalkFields(context);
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
      if (IsNumberText(field)) continue;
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
  if (fields.size() % 3 != 0) {
    context.findings.Warning("walk.dat", fields.back().second,
                             "the file ends in a triple of " + std::to_string(fields.size() % 3) +
                                 (fields.size() % 3 == 1 ? " field" : " fields") +
                                 "; a triple is map, row, column");
  }
}

}  // namespace

void CheckStartFiles(CheckContext& context) {
  const std::optional<DosError> walk = context.session.Attempt([] { LoadPassOverrides(); });
  if (walk == DosError::FileNotFound) {
    context.findings.Error("walk.dat", 0, "the file is missing; the game reads it at its start");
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
