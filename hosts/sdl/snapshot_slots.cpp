/*
 * Names, finds and thins out the snapshot files of one world's folder. A file's name tells its
 * kind, time and place, but which one is newest is decided by the file's modification time.
 * Snapshots does the listing for both the clean-up and the searches, and its oldest-first order is
 * what they rely on. SnapshotTimeAndPlace reads back the names that NewSnapshotPath builds, so the
 * two must change together.
 */
#include "hosts/sdl/snapshot_slots.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <tuple>
#include <vector>

#include "hosts/sdl/screenshot_folder.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".snapshot";
// The names of one slot each that velmor used before every snapshot had a
// name of its own.
constexpr std::string_view kOldSave = "quick.snapshot";
constexpr std::string_view kOldAutomatic = "auto.snapshot";
// "2027-01-03-12-40-05"
constexpr std::size_t kStampLength = 19;

std::string_view Prefix(SnapshotKind kind) {
  return kind == SnapshotKind::Save ? "save-" : "auto-";
}

// The two older names are matched whole, as they lack the dash of the prefixes. Other names need
// both the extension and a prefix, so "notes.snapshot" is no snapshot here and is never listed or
// removed.
std::optional<SnapshotKind> KindOf(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name == kOldSave) return SnapshotKind::Save;
  if (name == kOldAutomatic) return SnapshotKind::Automatic;
  if (!name.ends_with(kExtension)) return std::nullopt;
  for (const SnapshotKind kind : {SnapshotKind::Save, SnapshotKind::Automatic}) {
    if (name.starts_with(Prefix(kind))) return kind;
  }
  return std::nullopt;
}

struct Found {
  fs::path path;
  fs::file_time_type time;
};

// The snapshots of `kind` in `folder` (of both kinds without one), oldest
// first.
std::vector<Found> Snapshots(const fs::path& folder, std::optional<SnapshotKind> kind) {
  std::vector<Found> found;
  std::error_code error;
  // A folder that does not exist yet sets the error and gives no entries, so the result is simply
  // empty.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::optional<SnapshotKind> entryKind = KindOf(entry.path());
    if (!entryKind || (kind && *entryKind != *kind)) continue;
    if (!entry.is_regular_file(error)) continue;
    const fs::file_time_type time = fs::last_write_time(entry.path(), error);
    // A file whose time cannot be read, perhaps because it has just gone, is passed over.
    if (error) continue;
    found.push_back({entry.path(), time});
  }
  // Equal times are settled by path, so the order does not hang on how the directory lists its
  // files.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.time, a.path) < std::tie(b.time, b.path);
  });
  return found;
}

}  // namespace

fs::path WorldSnapshotFolder(const snapshot::WorldDigest& world) {
  const std::optional<fs::path> data =
      VelmorDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!data) throw snapshot::SnapshotError("no folder for snapshots: HOME is not set");
  return *data / "saves" / snapshot::ShortName(world);
}

fs::path WorldSnapshotFolder() { return WorldSnapshotFolder(snapshot::CurrentWorld()); }

fs::path NewSnapshotPath(const fs::path& folder, SnapshotKind kind, std::string_view place,
                         std::time_t when) {
  // Dashes and dots are dropped too, so "a-b" becomes "ab" and the place cannot be confused with
  // the separators around it. It may end up empty.
  std::string safePlace;
  for (const char c : place) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') safePlace += c;
  }
  std::tm local{};
  localtime_r(&when, &local);
  const std::string stamp = std::string(Prefix(kind)) + FileTimeStamp(local);
  // A second snapshot of the same kind and place within one second gets a count after the stamp:
  // "save-2027-01-03-12-40-05.2-frst1.snapshot".
  for (int count = 1;; ++count) {
    const std::string name = stamp + (count == 1 ? "" : "." + std::to_string(count)) + "-" +
                             safePlace + std::string(kExtension);
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling symbolic link also counts as a
    // taken name. The name is not reserved: nothing is created here.
    if (!fs::exists(fs::symlink_status(folder / name, error))) return folder / name;
  }
}

void RemoveOldAutomaticSnapshots(const fs::path& folder) {
  std::vector<Found> automatic = Snapshots(folder, SnapshotKind::Automatic);
  const std::size_t kept = kAutomaticKept;
  // Also keeps the unsigned subtraction below from wrapping.
  if (automatic.size() <= kept) return;
  // The list runs oldest first, so cutting the kept number off its end leaves just the files to
  // remove.
  automatic.resize(automatic.size() - kept);
  for (const Found& old : automatic) {
    std::error_code error;
    // A file that cannot be removed is left, and the others are still tried.
    fs::remove(old.path, error);
  }
}

std::optional<fs::path> NewestSnapshot(const fs::path& folder) {
  const std::vector<Found> found = Snapshots(folder, std::nullopt);
  if (found.empty()) return std::nullopt;
  return found.back().path;
}

std::optional<fs::path> NewestSnapshot(const fs::path& folder, SnapshotKind kind) {
  const std::vector<Found> found = Snapshots(folder, kind);
  if (found.empty()) return std::nullopt;
  return found.back().path;
}

std::string SnapshotTimeAndPlace(const fs::path& snapshot) {
  const std::string name = snapshot.filename().string();
  const std::optional<SnapshotKind> kind = KindOf(snapshot);
  const std::size_t start = kind ? Prefix(*kind).size() : 0;
  // The shortest name that passes has 5 + 19 + 9 = 33 characters; "quick.snapshot" with 14 stops
  // here, which also keeps the substr calls in range.
  if (!kind || name.size() < start + kStampLength + kExtension.size()) return "";
  const std::string stamp = name.substr(start, kStampLength);
  // The search starts behind the stamp to pass over its own dashes, and it skips a count such as
  // ".2". In the name ending "05.2-frst1.snapshot" the dash is at 26 and the extension at 32,
  // which leaves the five characters "frst1".
  const std::size_t dash = name.find('-', start + kStampLength);
  const std::size_t end = name.size() - kExtension.size();
  if (dash == std::string::npos || dash > end) return "";
  const std::string place = name.substr(dash + 1, end - dash - 1);
  // 2027-01-03-12-40-05 -> 12:40:05 on 2027-01-03
  std::string time = stamp.substr(11);
  std::replace(time.begin(), time.end(), '-', ':');
  return (place.empty() ? "" : place + ", ") + time + " on " + stamp.substr(0, 10);
}

}  // namespace velmor::sdl
