#include "battle/hero_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace velmor::battle {
namespace {

constexpr std::string_view kHeader = "velmor hero record";
constexpr std::string_view kEnd = "end";
constexpr double kDay = 86400.0;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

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
  std::vector<std::string_view> lines = Lines(text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  HeroRecord record;
  if (lines.size() != 7 || lines[0] != kHeader || lines[6] != kEnd ||
      !Field(lines[1], "game", record.game) || !Field(lines[2], "health", record.health) ||
      !Field(lines[3], "level", record.level) ||
      !Field(lines[4], "experience", record.experience) ||
      !Field(lines[5], "clock", record.clock)) {
    return std::nullopt;
  }
  if (record.level < 1 || record.level > kTopLevel || record.experience < 0 ||
      !(record.clock >= 0 && record.clock < kDay)) {
    return std::nullopt;
  }
  return record;
}

HeroRecord RecordForFight(const std::optional<HeroRecord>& saved, std::int64_t game,
                          const Fighter& hero, double now) {
  if (saved && saved->game == game && saved->health == hero.health) return *saved;
  HeroRecord fresh;
  fresh.game = game;
  fresh.health = hero.health;
  fresh.clock = now;
  return fresh;
}

int HealthRecovered(double since, double now) {
  double seconds = now - since;
  if (seconds < 0) seconds += kDay;
  return static_cast<int>(std::floor(seconds / kSecondsPerHealth));
}

int ExperienceForLevel(int level) { return kExperiencePerLevel * (level - 1) * level / 2; }

int ExperienceFor(const Side& monster) { return monster.fullHealth / 2 + 2 * monster.blow; }

FightState OpenFight(const HandOff& handOff, const HeroRecord& record, double now) {
  FightState fight;
  fight.heroLevel = record.level;
  fight.hero.fullHealth = HeroFullHealth(handOff.hero.fullHealth, record.level);
  fight.hero.blow = HeroBlow(handOff.hero.strength, record.level);
  fight.hero.health = handOff.hero.health;
  if (fight.hero.health > 0 && fight.hero.health < fight.hero.fullHealth) {
    const int rested = fight.hero.health + HealthRecovered(record.clock, now);
    fight.hero.health = std::min(rested, fight.hero.fullHealth);
  }
  fight.monster.fullHealth = handOff.monster.fullHealth;
  fight.monster.health = handOff.monster.health;
  fight.monster.blow = MonsterBlow(handOff.monster.strength);
  return fight;
}

Aftermath CloseFight(HeroRecord& record, const HandOff& handOff, const FightState& fight,
                     Outcome outcome, double now) {
  Aftermath after;
  after.outcome = outcome;
  after.health = fight.hero.health;
  if (outcome == Outcome::Won) {
    after.experienceGained = ExperienceFor(fight.monster);
    record.experience += after.experienceGained;
    while (record.level < kTopLevel && record.experience >= ExperienceForLevel(record.level + 1)) {
      ++record.level;
      after.newLevel = record.level;
    }
    if (after.newLevel != 0) after.health = HeroFullHealth(handOff.hero.fullHealth, record.level);
  } else if (outcome == Outcome::Lost) {
    const int levelStart = ExperienceForLevel(record.level);
    after.experienceLost = record.experience - levelStart;
    record.experience = levelStart;
    after.health = std::max(1, fight.hero.fullHealth / 3);
  }
  record.health = after.health;
  record.clock = now;
  return after;
}

}  // namespace velmor::battle
