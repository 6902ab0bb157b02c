#pragma once
// Where the window keeps its snapshots: $XDG_DATA_HOME/velmor/saves (see
// screenshot_folder.h for the folder's rules), one folder per world named
// by the first 16 hexadecimal digits of its digest (world_identity.h).
//
// No snapshot ever replaces another: each gets a name of its own that says
// when and where it was taken, "save-2027-01-03-12-40-05-frst1.snapshot"
// for F5 and "auto-..." for the end of a run. Which are kept is
// hosts/snapshot/snapshot_keeping.h's rule. quick.snapshot and auto.snapshot, the names earlier
// velmors used, are still found, as a save and as an automatic one.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/snapshot/snapshot_keeping.h"
#include "hosts/snapshot/world_identity.h"

namespace velmor::sdl {

enum class SnapshotKind { Save, Automatic };

using snapshot::kAutomaticKept;

// The folder of the running world's snapshots (not made yet). Throws
// SnapshotError when there is no user data folder or the world cannot be read.
std::filesystem::path WorldSnapshotFolder();
// The same for `world`; throws SnapshotError when there is no data folder.
std::filesystem::path WorldSnapshotFolder(const snapshot::WorldDigest& world);

// A name in `folder` for a new snapshot of `kind`, taken at local time
// `when` on the map `place`, that no file there has yet. Characters of the
// map's name that do not belong in a file name are left out.
std::filesystem::path NewSnapshotPath(const std::filesystem::path& folder, SnapshotKind kind,
                                      std::string_view place, std::time_t when);

// Removes all but the newest kAutomaticKept automatic snapshots of `folder`.
void RemoveOldAutomaticSnapshots(const std::filesystem::path& folder);

// The newest snapshot in `folder`, of `kind` or of either kind; nothing when
// it holds none.
std::optional<std::filesystem::path> NewestSnapshot(const std::filesystem::path& folder);
std::optional<std::filesystem::path> NewestSnapshot(const std::filesystem::path& folder,
                                                    SnapshotKind kind);

// "frst1, 12:40:05 on 2027-01-03": where and when a snapshot of this
// folder was taken, read from its name; "" for the older names.
std::string SnapshotTimeAndPlace(const std::filesystem::path& snapshot);

}  // namespace velmor::sdl
