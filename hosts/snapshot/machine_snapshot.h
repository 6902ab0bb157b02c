#pragma once
// Saving and restoring the whole machine at the exploration loop's key wait
// (WaitExplorationKey): the game state, the screen with its colour table and
// text cursor, the clock, the random generator and the carried scratch files
// of the game directory. Front ends call these from their
// WaitExplorationKey, and nowhere else.

#include <filesystem>

#include "hosts/snapshot/world_identity.h"

namespace velmor::snapshot {

// The world the running game plays: the digest of its game directory.
// Throws SnapshotError when the folder cannot be read.
WorldDigest CurrentWorld();

// Writes a snapshot of the machine as it stands, with `clock` as its clock,
// into `file`: whole or not at all, under a temporary name beside it that
// is then renamed, so that a failed save leaves the file before it.
// Throws SnapshotError.
void SaveSnapshot(const std::filesystem::path& file, double clock);

// Reads `file` and puts the machine and the game back as the snapshot has
// them; returns the snapshot's clock, which the front end takes on. A
// snapshot that is refused (SnapshotError) has changed nothing.
double LoadSnapshot(const std::filesystem::path& file);

}  // namespace velmor::snapshot
