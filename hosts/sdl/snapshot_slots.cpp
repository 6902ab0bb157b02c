#include "hosts/sdl/snapshot_slots.h"

#include <cstdlib>
#include <system_error>

#include "hosts/sdl/screenshot_folder.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::sdl {

std::filesystem::path WorldSnapshotFolder() {
  const std::optional<std::filesystem::path> data =
      VelmorDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!data) throw snapshot::SnapshotError("no folder for snapshots: HOME is not set");
  return *data / "saves" / snapshot::ShortName(snapshot::CurrentWorld());
}

std::optional<std::filesystem::path> NewestSnapshot(const std::filesystem::path& folder) {
  std::optional<std::filesystem::path> newest;
  std::filesystem::file_time_type newestTime;
  for (const std::string_view name : {kQuickSnapshot, kAutoSnapshot}) {
    const std::filesystem::path path = folder / name;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) continue;
    if (!newest || time > newestTime) {
      newest = path;
      newestTime = time;
    }
  }
  return newest;
}

}  // namespace velmor::sdl
