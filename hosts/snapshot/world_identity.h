#pragma once
// What a snapshot names its world by: a SHA-256 digest of the game
// directory's files, so that a snapshot is given back only to the world it
// was taken in. The digest covers every file below the game directory, by
// its path relative to it and its bytes, in byte order of the paths;
// symbolic links by their path and target text (they are not followed);
// the scratch files of drive_scratch_files.h and the machine's Linux temporaries are
// left out, since the game itself writes them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace velmor::snapshot {

using WorldDigest = std::array<std::uint8_t, 32>;

// Throws SnapshotError when the folder cannot be read.
WorldDigest DigestOfWorld(const std::filesystem::path& gameDir);

// The first 16 hexadecimal digits: the world's folder name among the saves.
std::string ShortName(const WorldDigest& digest);

}  // namespace velmor::snapshot
