#include "hosts/sdl/window_snapshots.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "hosts/machine/snapshot_access.h"
#include "hosts/sdl/desktop_window.h"
#include "hosts/sdl/snapshot_slots.h"
#include "hosts/sdl/window_clock.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::sdl {

WindowSnapshots::WindowSnapshots(DesktopWindow& window, bool resume)
    : window_(window), resumePending_(resume) {}

void WindowSnapshots::ExplorationWaitBegins() {
  if (resumePending_) {
    resumePending_ = false;
    LoadNewest(true);
  }
  exploring_ = true;
}

void WindowSnapshots::Key(bool save) {
  if (!exploring_) {
    const std::string what = save ? "Cannot save" : "Cannot load";
    window_.ShowInTitle(what + (machine::ChildProgramRunning() ? " during a fight"
                                                               : " here: only while exploring"));
    return;
  }
  if (save) {
    SaveAs(kQuickSnapshot);
  } else {
    LoadNewest(false);
  }
}

void WindowSnapshots::SaveAutomatic() { SaveAs(kAutoSnapshot); }

void WindowSnapshots::SaveAs(std::string_view name) {
  try {
    const std::filesystem::path folder = WorldSnapshotFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
      throw snapshot::SnapshotError("cannot make " + folder.string() + ": " + error.message());
    snapshot::SaveSnapshot(folder / name, WindowTimeOfDay());
    window_.ShowInTitle("Saved", (folder / name).string());
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Not saved", failure.what());
  }
}

void WindowSnapshots::LoadNewest(bool resuming) {
  try {
    const std::optional<std::filesystem::path> newest = NewestSnapshot(WorldSnapshotFolder());
    if (!newest) {
      window_.ShowInTitle(resuming ? "No snapshot of this world: a new game" : "No snapshot yet");
      return;
    }
    // The window's clock is the time of day; a snapshot's clock is not
    // taken on.
    snapshot::LoadSnapshot(*newest);
    window_.ShowInTitle(resuming ? "Resumed" : "Loaded", newest->string());
  } catch (const snapshot::SnapshotError& failure) {
    window_.ShowInTitle("Not loaded", failure.what());
  }
}

}  // namespace velmor::sdl
