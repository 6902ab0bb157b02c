#include "game/battle/hero_record_file.h"

#include <charconv>
#include <vector>

#include "game/battle/battle_file_lines.h"

namespace velmor::battle {
namespace {

constexpr std::string_view kHeader = "velmor hero record";
constexpr std::string_view kEnd = "end";

// The number after "key " on `line`, all of the rest of it.
template <typename T>
bool Field(std::string_view line, std::string_view key, T& value) {
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  const std::string_view number = line.substr(key.size() + 1);
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  return error == std::errc{} && stop == end;
}

}  // namespace

std::string FormatRecord(const HeroRecord& record) {
  // Room for any double in fixed form with four decimals (about 320 characters).
  char digits[400];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, record.clock, std::chars_format::fixed, 4);
  const std::string clockText(digits, written.ptr);
  return std::string(kHeader) + "\r\ngame " + std::to_string(record.game) + "\r\nhealth " +
         std::to_string(record.health) + "\r\nlevel " + std::to_string(record.level) +
         "\r\nexperience " + std::to_string(record.experience) + "\r\nclock " + clockText + "\r\n" +
         std::string(kEnd) + "\r\n";
}

std::optional<HeroRecord> ParseRecord(std::string_view text) {
  if (text.size() > kMostRecordBytes) return std::nullopt;
  std::vector<std::string_view> lines = BattleFileLines(text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  HeroRecord record;
  if (lines.size() != 7 || lines[0] != kHeader || lines[6] != kEnd ||
      !Field(lines[1], "game", record.game) || !Field(lines[2], "health", record.health) ||
      !Field(lines[3], "level", record.level) ||
      !Field(lines[4], "experience", record.experience) ||
      !Field(lines[5], "clock", record.clock)) {
    return std::nullopt;
  }
  // A record holds only what a fight can leave: a win raises the level
  // while the experience reaches the next one, a loss goes back to the
  // start of the level.
  if (record.level < 1 || record.level > kTopLevel ||
      record.experience < ExperienceForLevel(record.level) || record.experience > kMostExperience ||
      (record.level < kTopLevel && record.experience >= ExperienceForLevel(record.level + 1)) ||
      !(record.clock >= 0 && record.clock < kSecondsPerDay)) {
    return std::nullopt;
  }
  return record;
}

bool IsForgedRecord(std::string_view text) {
  const std::vector<std::string_view> first = BattleFileLines(text, 1);
  return !first.empty() && first[0] == kHeader && !ParseRecord(text);
}

int ExperienceForLevel(int level) { return kExperiencePerLevel * (level - 1) * level / 2; }

}  // namespace velmor::battle
