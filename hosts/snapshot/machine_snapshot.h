#pragma once
// Saving and restoring the whole machine at the exploration loop's key wait
// (WaitExplorationKey): the game state, the screen with its colour table and
// text cursor, the clock, the random generator and the carried scratch files
// of the game directory. Front ends call these from their
// WaitExplorationKey, and nowhere else.

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "hosts/snapshot/world_identity.h"

namespace velmor::snapshot {

// The world the running game plays: the digest of its game directory.
// Throws SnapshotError when the folder cannot be read.
WorldDigest CurrentWorld();

// The map the hero is on, to name a snapshot by.
std::string CurrentPlace();

// Writes a snapshot of the machine as it stands, with `clock` as its clock,
// into `file`: whole or not at all, under a temporary name beside it that
// is then renamed, so that a failed save leaves the file before it.
// Throws SnapshotError.
void SaveSnapshot(const std::filesystem::path& file, double clock);

struct Snapshot;

// A snapshot taken now and written later, if at all: a front end holds the
// one of the last exploration wait, to keep the game as it stood there when
// the run ends elsewhere (in a dialogue, a menu, a fight, the quit question).
class HeldSnapshot {
 public:
  // Throws SnapshotError, as SaveSnapshot does. `world`, when given, is the
  // digest of the world as an earlier snapshot of the same run found it,
  // taken as it is rather than read again from every file of the world.
  HeldSnapshot(double clock, const std::optional<WorldDigest>& world);
  ~HeldSnapshot();
  HeldSnapshot(HeldSnapshot&&) noexcept;
  HeldSnapshot& operator=(HeldSnapshot&&) noexcept;

  // As SaveSnapshot writes it; throws SnapshotError.
  void Write(const std::filesystem::path& file) const;
  // Puts the machine and the game back as they stood when it was taken, as
  // LoadSnapshot does a snapshot's file; throws SnapshotError, having
  // changed nothing.
  void PutBack() const;
  // A world maker's preview: the game as it was held goes on in the
  // world's files as they are now, which a start-up of the game has just
  // read (GoOnInRereadWorld). The world's identity is not asked, since
  // every edit changes it; this is the one way a snapshot reaches a world
  // other than its own, and only from memory, within the run that held it.
  // The carried files are put back, but tile.lst keeps the listing the
  // start-up wrote (with the held date, so the battle program sees the same
  // game). Throws SnapshotError when they cannot be put back, having
  // changed nothing; raises the host's errors of reading the world.
  void GoOnInRebuiltWorld() const;
  // Names the world of a snapshot held with a stand-in for it: a front
  // end that reads its world only later (the page, once its codec has
  // loaded) names it before the snapshot is written. The run's world does
  // not change under it.
  void NameWorld(const WorldDigest& world);
  // The world it belongs to, the map the hero was on, and when (the system's clock) it was taken.
  const WorldDigest& World() const;
  const std::string& Place() const;
  std::time_t TakenAt() const { return takenAt_; }

 private:
  std::unique_ptr<Snapshot> snapshot_;
  std::time_t takenAt_;
};

// Reads `file` and puts the machine and the game back as the snapshot has
// them; returns the snapshot's clock, which the front end takes on. A
// snapshot that is refused (SnapshotError) has changed nothing.
double LoadSnapshot(const std::filesystem::path& file);

}  // namespace velmor::snapshot
