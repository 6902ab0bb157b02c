#pragma once
// Where the window keeps its snapshots: $XDG_DATA_HOME/velmor/saves (see
// screenshot_folder.h for the folder's rules), one folder per world named
// by the first 16 hexadecimal digits of its digest (world_identity.h). In
// it, F5 writes quick.snapshot and the end of a run while exploring writes
// auto.snapshot; each replaces the one of its name whole (a failed write
// keeps it).

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmor::sdl {

inline constexpr std::string_view kQuickSnapshot = "quick.snapshot";
inline constexpr std::string_view kAutoSnapshot = "auto.snapshot";

// The folder of the running world's snapshots (not made yet). Throws
// SnapshotError when there is no user data folder or the world cannot be read.
std::filesystem::path WorldSnapshotFolder();

// The newer of the two snapshots in `folder`, nothing when it holds neither.
std::optional<std::filesystem::path> NewestSnapshot(const std::filesystem::path& folder);

}  // namespace velmor::sdl
