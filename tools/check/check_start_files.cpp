// walk.dat and colors.pal: the files the game's start reads besides the
// tile catalogue.

#include <cstddef>
#include <string>

#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

constexpr int kPaletteNumbers = 1024;

}  // namespace

void CheckStartFiles(CheckContext& context) {
  const std::optional<DosError> walk = context.session.Attempt([] { LoadPassOverrides(); });
  if (walk == DosError::FileNotFound) {
    context.findings.Error("walk.dat", 0, "the file is missing; the game reads it at its start");
  } else if (walk) {
    context.findings.Error(
        "walk.dat", 0, std::string("the game stops reading it: ") + std::string(ErrorText(*walk)));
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
