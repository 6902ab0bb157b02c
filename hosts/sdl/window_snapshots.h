#pragma once
// When the window takes and puts back snapshots (snapshot_slots.h says
// where): only at the exploration loop's key wait. There F5 saves and F9
// loads the newest F5 save. The game as it stood at the last exploration
// wait is held in memory and kept as an automatic snapshot however the run
// ends: Escape, "Yes" to the quit question, the window closed or SIGINT or
// SIGTERM, in a dialogue, a menu or a fight as well. Unless told to start a
// new game, the run goes on from the newest snapshot at the first
// exploration wait; that first screen of a resumed game offers a new game
// instead (F2, until the game's first key), which leaves every snapshot as
// it was. Elsewhere F5 and F9 are refused. The title says what happened,
// where and when ("velmor - Saved frst1, 12:40:05 on 2027-01-03"); the
// clock stays the time of day.

#include <filesystem>
#include <optional>

#include "hosts/snapshot/machine_snapshot.h"

namespace velmor::sdl {

class DesktopWindow;
class WindowPicture;

class WindowSnapshots {
 public:
  // `resume`: go on from the newest snapshot; otherwise a new game.
  // `picture` is shown as soon as a reload has drawn the world.
  WindowSnapshots(DesktopWindow& window, WindowPicture& picture, bool resume);

  // The exploration wait begins (going on from the newest snapshot, or
  // saying a new game starts, the first time) or ends.
  void ExplorationWaitBegins();
  // The game has had a key: a new game is no longer offered.
  void ExplorationWaitEnds() {
    exploring_ = false;
    newGame_.reset();
  }
  // F5 (save) or F9: carried out at the exploration wait, refused elsewhere.
  // True when a snapshot was loaded.
  bool Key(bool save);
  // Whether the first screen of a resumed game still offers a new game.
  bool OffersNewGame() const { return exploring_ && newGame_.has_value(); }
  // Puts back the new game the run started as, in place of the resumed one.
  void StartNewGame();
  // The run is over: the game held at the last exploration wait is kept.
  void RunEnded();
  // A world maker's reload (world_reload_watch.h): throws
  // machine::RestartRequested, and at the restarted run's first
  // exploration wait the game held at the last one goes on in the world's
  // files as they are now. Refused (said in the title) while recording,
  // since a replay could not play it.
  void Reload(bool recording);

 private:
  // F5: a snapshot of the game as it stands.
  void Save();
  // True when a snapshot was loaded.
  bool LoadNewest(bool resuming);
  // Takes the snapshot RunEnded writes.
  void HoldExplorationStep();
  // The held game, on in the reloaded world.
  void GoOnAfterReload();

  DesktopWindow& window_;
  WindowPicture& picture_;
  bool exploring_ = false;
  bool resume_;
  bool startPending_ = true;    // until the first exploration wait
  bool reloadPending_ = false;  // from a reload to the restarted run's first one
  // The game as it stood at the last exploration wait, and whether taking
  // it failed the last time (said once, not at every step).
  std::optional<snapshot::HeldSnapshot> held_;
  bool holdFailed_ = false;
  // The new game as the run started it, while its resumed game is on its
  // first screen.
  std::optional<snapshot::HeldSnapshot> newGame_;
};

}  // namespace velmor::sdl
