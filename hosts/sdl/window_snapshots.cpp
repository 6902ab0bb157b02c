#include "hosts/sdl/window_snapshots.h"

#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "hosts/machine/machine.h"
#include "hosts/machine/snapshot_access.h"
#include "hosts/sdl/desktop_window.h"
#include "hosts/sdl/snapshot_slots.h"
#include "hosts/sdl/window_clock.h"
#include "hosts/sdl/window_picture.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::sdl {
namespace {

// `folder`, made when missing; throws SnapshotError.
std::filesystem::path Made(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw snapshot::SnapshotError("cannot make " + folder.string() + ": " + error.message());
  return folder;
}

}  // namespace

WindowSnapshots::WindowSnapshots(DesktopWindow& window, WindowPicture& picture, bool resume)
    : window_(window), picture_(picture), resume_(resume) {}

void WindowSnapshots::ExplorationWaitBegins() {
  const bool reloaded = std::exchange(reloadPending_, false);
  if (reloaded && held_) {
    GoOnAfterReload();
  } else if (startPending_) {
    startPending_ = false;
    if (resume_) {
      // Kept before the newest snapshot replaces it, for F2.
      std::optional<snapshot::HeldSnapshot> newGame;
      try {
        newGame.emplace(WindowTimeOfDay(), std::nullopt);
      } catch (const snapshot::SnapshotError&) {
        // Then the resumed game is simply played on.
      }
      if (LoadNewest(true)) newGame_ = std::move(newGame);
    } else {
      window_.ShowInTitle("A new game; the snapshots before it are kept");
    }
  }
  HoldExplorationStep();
  exploring_ = true;
}

void WindowSnapshots::Reload(bool recording) {
  if (recording) {
    window_.ShowInTitle("Cannot reload the world while recording");
    return;
  }
  exploring_ = false;
  reloadPending_ = true;
  // A new game of the world as it was is no longer on offer.
  newGame_.reset();
  throw machine::RestartRequested{};
}

void WindowSnapshots::GoOnAfterReload() {
  try {
    held_->GoOnInRebuiltWorld();
    window_.ShowInTitle("Reloaded the world at " + held_->Place());
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Reloaded the world, but not the game", failure.what());
  }
  // Shown before the step is held, which reads every file of the world.
  picture_.PresentIfChanged();
  // Its digest is the old world's; the next step is held with the new one.
  held_.reset();
}

bool WindowSnapshots::Key(bool save) {
  if (!exploring_) {
    const std::string what = save ? "Cannot save" : "Cannot load";
    window_.ShowInTitle(what + (machine::ChildProgramRunning() ? " during a fight"
                                                               : " here: only while exploring"));
    return false;
  }
  if (save) {
    Save();
    return false;
  }
  return LoadNewest(false);
}

void WindowSnapshots::HoldExplorationStep() {
  try {
    // A run's world stays what it was (the run holds its drive, and the
    // digest leaves out the files the game writes), so the digest, a read of
    // every file of the world, is worked out at the run's first exploration
    // wait and not again at every step.
    const std::optional<snapshot::WorldDigest> world = held_      ? std::optional(held_->World())
                                                       : newGame_ ? std::optional(newGame_->World())
                                                                  : std::nullopt;
    held_.emplace(WindowTimeOfDay(), world);
    holdFailed_ = false;
  } catch (const snapshot::SnapshotError& failure) {
    held_.reset();
    if (!holdFailed_) window_.ShowInTitle("Cannot keep the game", failure.what());
    holdFailed_ = true;
  }
}

void WindowSnapshots::StartNewGame() {
  if (!OffersNewGame()) return;
  try {
    newGame_->PutBack();
    window_.ShowInTitle("A new game; the snapshots before it are kept");
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("No new game", failure.what());
  }
  newGame_.reset();
  // A run ended now keeps the new game.
  HoldExplorationStep();
}

void WindowSnapshots::RunEnded() {
  if (!held_) return;
  try {
    // The folder of the world it was taken in, whatever the world's files
    // have become since.
    const std::filesystem::path folder = Made(WorldSnapshotFolder(held_->World()));
    const std::filesystem::path file =
        NewSnapshotPath(folder, SnapshotKind::Automatic, held_->Place(), held_->TakenAt());
    held_->Write(file);
    RemoveOldAutomaticSnapshots(folder);
    window_.ShowInTitle(
        "Kept the game at its last step while exploring: " + SnapshotTimeAndPlace(file),
        file.string());
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Not saved", failure.what());
  }
  held_.reset();
}

void WindowSnapshots::Save() {
  try {
    // The world's files listed once, for the folder and the snapshot alike.
    const snapshot::WorldDigest world = snapshot::CurrentWorld();
    const std::filesystem::path folder = Made(WorldSnapshotFolder(world));
    const std::filesystem::path file =
        NewSnapshotPath(folder, SnapshotKind::Save, snapshot::CurrentPlace(), std::time(nullptr));
    snapshot::HeldSnapshot(WindowTimeOfDay(), world).Write(file);
    window_.ShowInTitle("Saved " + SnapshotTimeAndPlace(file), file.string());
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Not saved", failure.what());
  }
}

bool WindowSnapshots::LoadNewest(bool resuming) {
  try {
    // Going on takes the newest of either kind; F9 gives back what F5 saved.
    const std::filesystem::path folder = WorldSnapshotFolder();
    const std::optional<std::filesystem::path> newest =
        resuming ? NewestSnapshot(folder) : NewestSnapshot(folder, SnapshotKind::Save);
    if (!newest) {
      window_.ShowInTitle(resuming ? "No snapshot of this world: a new game" : "No F5 save yet");
      return false;
    }
    // The window's clock is the time of day; a snapshot's clock is not
    // taken on.
    snapshot::LoadSnapshot(*newest);
    const std::string from = SnapshotTimeAndPlace(*newest);
    window_.ShowInTitle(std::string(resuming ? "Resumed" : "Loaded") +
                            (from.empty() ? "" : " " + from) +
                            (resuming ? "; F2 starts a new game instead" : ""),
                        newest->string());
    return true;
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Not loaded", failure.what());
    return false;
  }
}

}  // namespace velmor::sdl
