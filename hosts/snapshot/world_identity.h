#pragma once
// What a snapshot names its world by: a SHA-256 digest of the game
// directory's files, so that a snapshot is given back only to the world it
// was taken in. The digest covers every file below the game directory, by
// its path relative to it and its bytes, in byte order of the paths;
// symbolic links by their path and target text (they are not followed);
// the scratch files of drive_scratch_files.h and the whole-file writer's
// scratch files are left out, since the game itself writes them. The files
// are read through the drive (drive.h), never by a path.
//
// Reading a world takes most of a save or a load (the battle program alone
// is megabytes), so a run remembers the last digest with the stamp of every
// file (drive::FileStamp): the next digest lists the world again and reads
// nothing when every file, and no other, is there with the same stamp. Only
// a world whose files all changed more than two seconds before is
// remembered; a file changed later may not show it in its stamp yet.

#include <array>
#include <cstdint>
#include <string>

#include "hosts/machine/drive.h"

namespace velmor::snapshot {

using WorldDigest = std::array<std::uint8_t, 32>;

// The digest of the drive folder `gameDir`. Throws SnapshotError when it
// cannot be read.
WorldDigest DigestOfWorld(drive::Names gameDir);

// The first 16 hexadecimal digits: the world's folder name among the saves.
std::string ShortName(const WorldDigest& digest);

}  // namespace velmor::snapshot
