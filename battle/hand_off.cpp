/*
 * Turns the hand-off text into two fighters and the hero's final health into the result file.
 * ParseHandOff splits the text, checks the line count and then reads fixed line positions,
 * throwing HandOffError at the first thing wrong. On the way out, WriteResult formats the health
 * with ResultLine and passes the bytes to WriteGameFile.
 */
#include "battle/hand_off.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "game/battle/battle_file_lines.h"
#include "game/host/host.h"

namespace velmor::battle {
namespace {

constexpr int kSmallest = -32768;
constexpr int kLargest = 32767;

std::vector<std::string> SplitLines(std::string_view text) {
  const std::vector<std::string_view> lines =
      BattleFileLines(text, static_cast<std::size_t>(kHandOffLines));
  return {lines.begin(), lines.end()};
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Line `number` (1-based) as a number, or why it is not one.
int NumberLine(const std::vector<std::string>& lines, int number) {
  // Needs `number` to be within the lines there are; ParseHandOff checks the count before the
  // first call.
  const std::string& line = lines[static_cast<std::size_t>(number - 1)];
  const std::string_view text = Trimmed(line);
  const std::string where = "line " + std::to_string(number) + " (\"" + line + "\")";
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The number must fill the whole trimmed line, so "12x" is refused, and so is "1e3", as the
  // fixed form takes no exponent.
  if (text.empty() || error != std::errc{} || stop != end) {
    throw HandOffError(where + " is not a number");
  }
  const double rounded = std::nearbyint(value);  // the default mode: half to even
  // Tested after rounding and before the cast, which is undefined for a value no int can hold:
  // 32767.4 passes as 32767, while 32767.5 becomes 32768 and is refused.
  if (rounded < kSmallest || rounded > kLargest) {
    throw HandOffError(where + " is outside -32768 .. 32767");
  }
  return static_cast<int>(rounded);
}

// The nine lines of the entry that starts at `first`.
Fighter ReadFighter(const std::vector<std::string>& lines, int first) {
  Fighter fighter;
  fighter.code = lines[static_cast<std::size_t>(first - 1)];
  fighter.name = lines[static_cast<std::size_t>(first)];
  fighter.fullHealth = NumberLine(lines, first + 6);
  fighter.health = NumberLine(lines, first + 7);
  fighter.strength = NumberLine(lines, first + 8);
  return fighter;
}

}  // namespace

HandOff ParseHandOff(std::string_view text) {
  const std::vector<std::string> lines = SplitLines(text);
  if (static_cast<int>(lines.size()) < kHandOffLines) {
    throw HandOffError("it has " + std::to_string(lines.size()) + " lines; " +
                       std::to_string(kHandOffLines) + " are needed");
  }
  if (NumberLine(lines, 1) != 2) throw HandOffError("line 1 must give 2 fighters");
  return HandOff{ReadFighter(lines, 2), ReadFighter(lines, 11)};
}

std::string ResultLine(int health) {
  return (health >= 0 ? " " : "") + std::to_string(health) + "\r\n";
}

void WriteGameFile(std::string_view dosName, std::string_view bytes) {
  const FileNumber file = OpenFile(dosName, FileMode::Output);
  WriteBytes(file, bytes);
  CloseFile(file);
}

void WriteResult(int health) { WriteGameFile("passback.tmp", ResultLine(health)); }

}  // namespace velmor::battle
