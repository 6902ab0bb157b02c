#pragma once
// hero.rec, the battle program's own record of the hero in the game
// directory: the game hands over only his health, so his level, his
// experience and the time of his last fight live here.
//
//   velmor hero record
//   game 1735032624123456789     the date of tile.lst, which the game writes at every start
//   health 27                    the health handed back after the last fight
//   level 2
//   experience 31
//   clock 36012.5                the clock when the last fight ended
//   end
//
// The game never reads it, but the machine's snapshots carry it (their
// reader refuses a forged one) and the battle program reads it back: both
// take what a record may hold from here, the one place both reach.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::battle {

inline constexpr const char* kRecordFile = "hero.rec";
// The clock of a record, as the machine's, runs over one day of seconds.
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr int kTopLevel = 10;
inline constexpr int kExperiencePerLevel = 25;
// The most experience a record holds: a win beyond it keeps it there. Far
// more than a hero gathers, and far enough from the largest int that no
// win's experience can take a sum past it.
inline constexpr int kMostExperience = 1'000'000'000;
// The most a record's file holds: far more than a record needs.
inline constexpr std::size_t kMostRecordBytes = 64 * 1024;

struct HeroRecord {
  std::int64_t game = 0;
  int health = 0;
  int level = 1;
  int experience = 0;
  double clock = 0;
};

// Experience needed from level 1 to reach `level`.
int ExperienceForLevel(int level);

std::string FormatRecord(const HeroRecord& record);

// Nothing for anything but a whole record the battle program can have
// written: at most kMostRecordBytes, seven lines, each number whole and in its range (level 1 to
// kTopLevel, experience from that of the level's start up to, below the top
// level, that of the next one, and at most kMostExperience; the clock within
// one day).
std::optional<HeroRecord> ParseRecord(std::string_view text);

// True for a file that opens as a record (its first line) but holds none
// that ParseRecord takes: a forged or damaged one. A file of any other form
// is no record at all, which the battle program reads as none; a world's own
// battle program may keep a file of that name for itself.
bool IsForgedRecord(std::string_view text);

}  // namespace velmor::battle
