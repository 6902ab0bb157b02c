#include "hosts/web/page_snapshots.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "hosts/machine/snapshot_access.h"
#include "hosts/snapshot/snapshot_error.h"
#include "hosts/snapshot/snapshot_keeping.h"
#include "hosts/web/page_calls.h"
#include "hosts/web/page_frontend.h"

namespace velmor::web {
namespace {

// Each file lives only until the page has taken it (or the module has read it).
constexpr const char* kToKeep = "/snapshots/keep.snapshot";
constexpr const char* kFetched = "/snapshots/fetched.snapshot";
constexpr const char* kDownload = "/snapshots/download.snapshot";

void Say(const std::string& text, const std::string& detail = "") {
  velmor_page_say(text.c_str(), detail.c_str());
}

// The module's own folder, made with plain calls: the page has no other
// use for std::filesystem's folder code.
void MakeFolder() {
  if (mkdir(kSnapshotFolder, 0700) != 0 && errno != EEXIST) {
    throw snapshot::SnapshotError("cannot make " + std::string(kSnapshotFolder));
  }
}

void Hand(const char* file, bool automatic, const std::string& world, const std::string& place) {
  velmor_page_keep_snapshot(file, automatic ? 1 : 0, world.c_str(), place.c_str(),
                            snapshot::kAutomaticKept);
}

}  // namespace

void PageSnapshots::ExplorationWaitBegins() {
  if (startPending_) {
    startPending_ = false;
    // Without snapshots kept, the run's first wait needs no codec: the
    // world is read once it has come.
    HoldExplorationStep(velmor_page_load_codec(1) == 1);
    if (!world_.empty() && velmor_page_offer_continue(world_.c_str()) == 1) {
      LoadNewest(false, "Resumed");
    }
  } else {
    HoldExplorationStep(velmor_page_load_codec(0) == 1);
    moved_ = true;
  }
  if (moved_ && held_) velmor_page_progress_moved();
  exploring_ = true;
}

void PageSnapshots::GoOnAfterReload() {
  if (!std::exchange(reloadPending_, false) || !held_) return;
  try {
    held_->GoOnInRebuiltWorld();
    Say("Reloaded the world at " + held_->Place());
  } catch (const snapshot::SnapshotError& failure) {
    Say("Reloaded the world, but not the game", failure.what());
  }
  // Its digest is the old world's; the next step is held with the new one.
  held_.reset();
  world_.clear();
}

void PageSnapshots::HoldExplorationStep(bool codecHere) {
  try {
    // The run's world does not change under it (the digest leaves out the
    // files the game writes): read once, at the first exploration wait
    // with the codec there, and until then held as a stand-in.
    std::optional<snapshot::WorldDigest> world;
    if (held_ && !world_.empty()) {
      world = held_->World();
    } else if (!codecHere) {
      world = snapshot::WorldDigest{};
    }
    held_.emplace(PageTimeOfDay(), world);
    if (world_.empty() && codecHere) world_ = snapshot::ShortName(held_->World());
    heldKept_ = false;
    holdFailed_ = false;
  } catch (const snapshot::SnapshotError& failure) {
    held_.reset();
    if (!holdFailed_) Say("Cannot keep the game", failure.what());
    holdFailed_ = true;
  }
}

bool PageSnapshots::WorldNamed() {
  if (!held_) return false;
  if (!world_.empty()) return true;
  if (velmor_page_codec_loaded() != 1) return false;
  try {
    const snapshot::WorldDigest world = snapshot::CurrentWorld();
    held_->NameWorld(world);
    world_ = snapshot::ShortName(world);
    return true;
  } catch (const snapshot::SnapshotError& failure) {
    Say("Cannot keep the game", failure.what());
    return false;
  }
}

void PageSnapshots::Key(bool save) {
  if (!exploring_) {
    const std::string what = save ? "Cannot save" : "Cannot load";
    Say(what +
        (machine::ChildProgramRunning() ? " during a fight" : " here: only while exploring"));
    return;
  }
  // The keys' work needs the codec, which a key pressed as soon as the
  // game shows may come before.
  if (velmor_page_load_codec(0) != 1) return;
  WorldNamed();
  if (save) {
    Save();
  } else if (!LoadNewest(true, "Loaded")) {
    Say("No F5 save yet");
  }
}

void PageSnapshots::Save() {
  try {
    MakeFolder();
    snapshot::SaveSnapshot(kToKeep, PageTimeOfDay());
    Hand(kToKeep, false, world_, snapshot::CurrentPlace());
  } catch (const snapshot::SnapshotError& failure) {
    Say("Not saved", failure.what());
  }
}

bool PageSnapshots::LoadNewest(bool savesOnly, const char* loaded) {
  if (world_.empty()) return false;
  try {
    MakeFolder();
  } catch (const snapshot::SnapshotError& failure) {
    Say("Not loaded", failure.what());
    return true;
  }
  const int found = velmor_page_fetch_snapshot(world_.c_str(), savesOnly ? 1 : 0, kFetched);
  if (found == 0) return false;
  // The page has said why its storage cannot be read.
  if (found < 0) return true;
  Load(kFetched, loaded);
  return true;
}

void PageSnapshots::LoadChosen() {
  if (!exploring_) {
    unlink(kChosenSnapshot);
    Say(machine::ChildProgramRunning() ? "Cannot load during a fight"
                                       : "Cannot load here: only while exploring");
    return;
  }
  if (velmor_page_load_codec(0) != 1) {
    unlink(kChosenSnapshot);
    return;
  }
  Load(kChosenSnapshot, "Loaded the snapshot file");
}

bool PageSnapshots::Load(const std::string& file, const std::string& loaded) {
  bool done = false;
  try {
    // The page's clock is the time of day; a snapshot's clock is not taken on.
    snapshot::LoadSnapshot(file);
    Say(loaded + " at " + snapshot::CurrentPlace());
    done = true;
  } catch (const snapshot::SnapshotError& failure) {
    Say(std::string("Not loaded: ") + failure.what());
  }
  unlink(file.c_str());
  // What is held is the game as it now stands.
  if (done) {
    HoldExplorationStep(true);
    moved_ = true;
    if (held_) velmor_page_progress_moved();
  }
  return done;
}

void PageSnapshots::KeepHeld() {
  if (!held_ || heldKept_ || !moved_ || !WorldNamed()) return;
  try {
    MakeFolder();
    held_->Write(kToKeep);
    Hand(kToKeep, true, snapshot::ShortName(held_->World()), held_->Place());
    heldKept_ = true;
  } catch (const snapshot::SnapshotError& failure) {
    Say("Not saved", failure.what());
  }
}

std::optional<std::string> PageSnapshots::WriteHeldForDownload() {
  if (!WorldNamed()) return std::nullopt;
  try {
    MakeFolder();
    held_->Write(kDownload);
    return std::string(kDownload);
  } catch (const snapshot::SnapshotError& failure) {
    Say("Not saved", failure.what());
    return std::nullopt;
  }
}

const std::string& PageSnapshots::HeldPlace() const {
  static const std::string kNowhere;
  return held_ ? held_->Place() : kNowhere;
}

}  // namespace velmor::web
