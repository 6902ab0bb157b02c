/*
 * Works out the hero's level and health from his saved record and the time since his last fight.
 * RecordOfThisGame checks what ReadHeroRecord found against GameMark's value and the current
 * health, and StandingAt turns the chosen record into figures; nothing is stored here.
 */
#include "game/battle/hero_between_fights.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "game/host/host.h"

namespace velmor::battle {

int HeroFullHealth(int baseHealth, int level) { return baseHealth + 6 * (level - 1); }

int HealthRecovered(double since, double now) {
  double seconds = now - since;
  // From 86390 to 10 the difference is -86380, which becomes 20 seconds and so 5 health.
  if (seconds < 0) seconds += kSecondsPerDay;
  return static_cast<int>(std::floor(seconds / kSecondsPerHealth));
}

int RestedHealth(int health, int fullHealth, double since, double now) {
  if (health <= 0 || health >= fullHealth) return health;
  return std::min(health + HealthRecovered(since, now), fullHealth);
}

std::int64_t GameMark() {
  try {
    return FileWrittenAt("tile.lst");
  } catch (const HostError&) {
    return 0;
  }
}

std::optional<HeroRecord> ReadHeroRecord() {
  // The extra byte lets ParseRecord see that a file is too long, instead of accepting its cut-off
  // start.
  std::vector<std::uint8_t> bytes(kMostRecordBytes + 1);
  try {
    const FileNumber file = OpenFile(kRecordFile, FileMode::Binary);
    bytes.resize(ReadBytesAt(file, 0, bytes));
    CloseFile(file);
  } catch (const HostError&) {
    return std::nullopt;
  }
  return ParseRecord(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

HeroRecord RecordOfThisGame(const std::optional<HeroRecord>& saved, std::int64_t game, int health,
                            double now) {
  // A fresh record's clock is `now`, so StandingAt at that same time adds no rest.
  if (saved && saved->game == game && saved->health == health) return *saved;
  HeroRecord fresh;
  fresh.game = game;
  fresh.health = health;
  fresh.clock = now;
  return fresh;
}

HeroStanding StandingAt(const HeroRecord& record, int baseHealth, int health, double now) {
  HeroStanding standing;
  standing.level = record.level;
  standing.fullHealth = HeroFullHealth(baseHealth, record.level);
  standing.health = RestedHealth(health, standing.fullHealth, record.clock, now);
  return standing;
}

}  // namespace velmor::battle
