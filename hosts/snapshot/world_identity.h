#pragma once
// What a snapshot names its world by: a SHA-256 digest of the game
// directory's files, so that a snapshot is given back only to the world it
// was taken in. The digest covers every file below the game directory, by
// its path relative to it and its bytes, in byte order of the paths;
// symbolic links by their path and target text (they are not followed);
// the scratch files of drive_scratch_files.h and the whole-file writer's
// scratch files are left out, since the game itself writes them. The files
// are read through the drive (drive.h), never by a path.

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
