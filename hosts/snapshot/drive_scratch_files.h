#pragma once
// The files the game and its battle program write into the game directory
// while they run. None of them is part of the world (the world's identity
// leaves them out); those a later step reads back are carried in every
// snapshot, as present or absent, and put back when it is restored.

#include <array>
#include <string_view>

namespace velmor::snapshot {

struct ScratchFile {
  std::string_view name;  // in the game directory, lower case
  bool carried;           // kept in snapshots
};

// Why each is or is not carried, as the game uses it:
//   tile.lst      written and read back at start-up only; a restore comes later
//   tmpshot2.grh  written when a menu opens, read when it closes: never live
//                 at the exploration wait
//   passtuff.tmp  written anew before every fight
//   passback.tmp  the battle program's answer; a fight that leaves none makes
//                 the game read the one from the fight before
inline constexpr std::array<ScratchFile, 4> kScratchFiles{{
    {"tile.lst", false},
    {"tmpshot2.grh", false},
    {"passtuff.tmp", false},
    {"passback.tmp", true},
}};

// Names the host's own temporaries begin with (a file being written whole).
inline constexpr std::string_view kHostTemporaryPrefix = ".velmor-";

// True for a scratch file's name in the game directory, letter case ignored.
bool IsScratchFile(std::string_view name);

}  // namespace velmor::snapshot
