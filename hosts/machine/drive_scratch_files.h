#pragma once
// The files the game and its battle program write into the game directory
// while they run. None of them is part of the world (the world's identity
// leaves them out), and they are the only files the player's overlay holds
// (drive.h); those a later step reads back are carried in every
// snapshot, as present or absent, with their modification dates, and put
// back when it is restored.
//
// None of them needs to outlive a crash, so the drive writes them without a
// sync to the disk (still whole or not at all, output/whole_file.h): a crash
// ends the game, the next start writes tile.lst anew, which tells the battle
// program a new game began (its record starts afresh, as it does when it
// cannot read one whole), and a resumed game has every carried one put
// back, synced, from its snapshot.

#include <algorithm>
#include <array>
#include <string_view>

#include "hosts/machine/drive.h"

namespace velmor::drive {

struct ScratchFile {
  std::string_view name;  // in the game directory, lower case
  bool carried;           // kept in snapshots
};

// Why each is or is not carried, as the game and the battle program use it:
//   tile.lst      the game reads it at start-up only, but the battle program
//                 tells one game from the next by its date: carried with its
//                 date, so that a resumed game is the same game to it
//   tmpshot2.grh  written when a menu opens, read when it closes: never live
//                 at the exploration wait
//   passtuff.tmp  written anew before every fight
//   passback.tmp  the battle program's answer, removed before every fight
//   hero.rec      the battle program's own record of the hero (level,
//                 experience, the health it handed back)
inline constexpr std::array<ScratchFile, 5> kScratchFiles{{
    {"tile.lst", true},
    {"tmpshot2.grh", false},
    {"passtuff.tmp", false},
    {"passback.tmp", false},
    {"hero.rec", true},
}};

// True for a scratch file's name, letter case ignored.
inline bool IsScratchFile(std::string_view name) {
  return std::any_of(kScratchFiles.begin(), kScratchFiles.end(),
                     [&](const ScratchFile& file) { return SameDosName(file.name, name); });
}

}  // namespace velmor::drive
