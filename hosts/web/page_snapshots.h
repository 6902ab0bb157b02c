#pragma once
// The web page's snapshots, as the window's (hosts/sdl/window_snapshots.h):
// taken and put back only at the exploration loop's key wait, in the
// snapshot format of hosts/snapshot, so a file of one loads on the other.
// F5 saves and F9 loads the newest F5 save. The game as it stood at the
// last exploration wait is held in memory and kept as the run's automatic
// snapshot (one a run, replaced as the run goes on) once the player pauses
// after a step, when the run ends (however it ends: Escape, the quit
// question, another world chosen) and when the page is hidden or closed:
// a browser may end a hidden page without a word, and writes begun as a
// page closes may be lost. The game as a run starts, before any step, is
// not kept: it is anyone's new game. At a run's
// first exploration wait, when the page keeps snapshots of its world, the
// player chooses to go on from the newest or to start anew. The page keeps
// them in the browser's storage (page/progress_store.js); the module hands
// each over as a file of its file system, under kSnapshotFolder.
//
// The same held game serves the live preview (page/live_preview.js), as
// the window's does: after a reload it goes on in the world's files as
// they are now (HeldSnapshot::GoOnInRebuiltWorld), the scratch files it
// carries with it, the battle program's record of the hero among them.

#include <optional>
#include <string>

#include "hosts/snapshot/machine_snapshot.h"

namespace velmor::web {

inline constexpr const char* kSnapshotFolder = "/snapshots";
// Where page.js puts a snapshot file the player chose to load.
inline constexpr const char* kChosenSnapshot = "/snapshots/chosen.snapshot";

class PageSnapshots {
 public:
  // The exploration wait begins (the first time: going on or not) or ends.
  void ExplorationWaitBegins();
  void ExplorationWaitEnds() { exploring_ = false; }
  // A reloaded world is in place and the run starts again: at its first
  // exploration wait, before that wait begins, GoOnAfterReload puts the
  // held game back in it.
  void Reloaded() {
    exploring_ = false;
    reloadPending_ = true;
  }
  void GoOnAfterReload();
  // F5 (save) or F9: carried out at the exploration wait, refused elsewhere.
  void Key(bool save);
  // The file at kChosenSnapshot: loaded at the exploration wait, refused
  // elsewhere.
  void LoadChosen();
  // The game held at the last exploration wait, kept as an automatic
  // snapshot unless it already is: at the end of the run, and when the
  // page is hidden.
  void KeepHeld();
  // The held game written to a file for the player to download; its path,
  // or nothing when no exploration wait has come yet.
  std::optional<std::string> WriteHeldForDownload();
  const std::string& HeldPlace() const;

 private:
  void Save();
  // The newest snapshot (of either kind, or with `savesOnly` the newest F5
  // save) of the running world put back; false when there is none.
  bool LoadNewest(bool savesOnly, const char* loaded);
  bool Load(const std::string& file, const std::string& loaded);
  // With `codecHere`, the world is read if it is not yet known; without,
  // the held game names a stand-in for it until WorldNamed.
  void HoldExplorationStep(bool codecHere);
  // Whether the held game names its world, reading it now if need be (the
  // page calls in with the codec loaded); false when there is no held game.
  bool WorldNamed();

  bool exploring_ = false;
  bool startPending_ = true;
  bool reloadPending_ = false;  // from a reload to the restarted run's first exploration wait
  std::optional<snapshot::HeldSnapshot> held_;
  bool heldKept_ = false;  // the held game is already kept as an automatic snapshot
  bool moved_ = false;     // the held game is no longer the run's start
  bool holdFailed_ = false;
  std::string world_;  // ShortName of the running world's digest, once known
};

}  // namespace velmor::web
