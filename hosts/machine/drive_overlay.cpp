/*
 * Decides, folder by folder, whether a file lives on the drive or in the overlay, and keeps the
 * one process-wide record those decisions rest on. A write gets its target from
 * OverlayFileForWriting, a read tries OpenFromOverlay and gets -1 when the overlay has nothing for
 * it, and a removal leaves a hidden mark that the next write of the name clears. Folders come in
 * as lists of names below the drive's root and are joined to the overlay's counterpart of that
 * root. SetDriveOverlay has to come first, because it replaces the whole record, cached answers
 * and hidden marks included.
 */
#include "hosts/machine/drive_overlay.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <set>
#include <system_error>

#include "game/shell/letter_case.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/linux_file_io.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

struct OverlayRecord {
  OverlaySetup setup;
  // Whether each drive folder (by Linux path) is overlaid; asked once.
  std::map<std::string, bool> overlaid;
  // The names (upper-cased) of every file the overlay holds for this drive,
  // so that a read of any other name costs no look at the overlay at all.
  std::optional<std::set<std::string>> names;
  // The drive root that `names` was listed for; when DriveRoot() differs, the list is made afresh.
  std::string namesForRoot;
  // Files removed in this run (Linux folder path, "/", upper-cased name)
  // whose drive copies stay and must not be read in their place.
  std::set<std::string> hidden;
};

OverlayRecord overlay;

// Only a refusal on grounds of permission or a read-only medium counts. A folder that is missing
// (ENOENT) gives false, and so is not overlaid on this ground.
bool RefusesWrites(const std::string& linuxPath) {
  return access(linuxPath.c_str(), W_OK) != 0 &&
         (errno == EACCES || errno == EROFS || errno == EPERM);
}

bool IsOverlaid(std::span<const std::string> folder) {
  if (overlay.setup.folder.empty()) return false;
  if (overlay.setup.everyFolder) return true;
  const std::string linuxPath = LinuxFolderPath(folder);
  // The first answer stands until the next SetDriveOverlay, so a change of permissions during the
  // run does not split a folder's files between drive and overlay.
  auto known = overlay.overlaid.find(linuxPath);
  if (known == overlay.overlaid.end()) {
    known = overlay.overlaid.emplace(linuxPath, RefusesWrites(linuxPath)).first;
  }
  return known->second;
}

std::filesystem::path OverlayOfDriveRoot() {
  if (overlay.setup.folderIsTheDrives) return overlay.setup.folder;
  // relative_path drops the leading slash; joining an absolute path would throw the overlay folder
  // away. Overlay /o and drive root /usr/share/w give /o/usr/share/w.
  return overlay.setup.folder / std::filesystem::path(DriveRoot()).relative_path();
}

std::string HiddenKey(std::span<const std::string> folder, std::string_view leaf) {
  return LinuxFolderPath(folder) + "/" + DosUpper(leaf);
}

std::filesystem::path OverlayPathOf(std::span<const std::string> folder) {
  std::filesystem::path path = OverlayOfDriveRoot();
  for (const std::string& part : folder) path /= part;
  return path;
}

// One flat set for all folders below the overlay's root, folder names included. A miss therefore
// proves that the overlay has no such file, while a hit may belong to another folder and still has
// to be tried. An overlay that does not exist yet gives an empty set.
std::set<std::string>& OverlayNames() {
  if (!overlay.names || overlay.namesForRoot != DriveRoot()) {
    overlay.names.emplace();
    overlay.namesForRoot = DriveRoot();
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(OverlayOfDriveRoot(), error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      overlay.names->insert(DosUpper(entry->path().filename().string()));
    }
  }
  return *overlay.names;
}

}  // namespace

void SetDriveOverlay(OverlaySetup setup) {
  overlay = OverlayRecord{std::move(setup), {}, {}, {}, {}};
}

std::filesystem::path RunFolderOf(const std::filesystem::path& driveC) {
  if (overlay.setup.folder.empty()) return driveC;
  if (!overlay.setup.everyFolder && !RefusesWrites(driveC.string())) return driveC;
  std::error_code error;
  // Links are resolved first, so that two paths to the same drive lead to one mirror folder, and
  // so to one lock in ClaimDrive.
  const std::filesystem::path real = std::filesystem::canonical(driveC, error);
  if (error) return driveC;
  const std::filesystem::path mirror = overlay.setup.folder / real.relative_path();
  std::filesystem::create_directories(mirror, error);
  return error ? driveC : mirror;
}

std::string OverlayName(std::string_view dosName) {
  std::string name(dosName);
  for (char& character : name) character = LowerCaseLetter(character);
  return name;
}

std::optional<std::string> OverlayFolderFor(std::span<const std::string> folder) {
  if (!IsOverlaid(folder)) return std::nullopt;
  // The program told of the overlay may add files to it: its names are
  // listed again at the next read.
  overlay.names.reset();
  // The path is handed out whether or not the folder exists; nothing is created here.
  return OverlayPathOf(folder).string();
}

std::optional<std::string> OverlayFileForWriting(std::span<const std::string> folder,
                                                 std::string_view leaf) {
  if (!IsOverlaid(folder)) return std::nullopt;
  const std::filesystem::path target = OverlayPathOf(folder);
  std::error_code error;
  std::filesystem::create_directories(target, error);
  if (error) RaiseErrno(error.value());
  // Without this entry OpenFromOverlay would pass over the file about to be written. Should the
  // write then fail, the name stays listed without a file, which costs a later read only an open
  // that ends in ENOENT.
  OverlayNames().insert(DosUpper(leaf));
  overlay.hidden.erase(HiddenKey(folder, leaf));
  return (target / OverlayName(leaf)).string();
}

bool RemoveFromOverlay(std::span<const std::string> folder, std::string_view leaf) {
  if (!IsOverlaid(folder)) return false;
  const std::string file = (OverlayPathOf(folder) / OverlayName(leaf)).string();
  // A missing overlay copy is no failure: the file may exist on the drive alone. Any other error
  // raises before the name is hidden, so a removal that failed hides nothing.
  if (unlink(file.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    RaiseErrno(errno == EISDIR ? EACCES : errno);
  }
  overlay.hidden.insert(HiddenKey(folder, leaf));
  return true;
}

bool HiddenByOverlay(const DosPath& path) {
  if (overlay.hidden.empty()) return false;
  try {
    // All parts but the last are folders. `parts` must not be empty, or size() - 1 would wrap
    // round.
    const std::vector<std::string> folder =
        WalkFolders(path.absolute ? std::vector<std::string>{} : Machine().currentFolder,
                    std::span<const std::string>(path.parts).first(path.parts.size() - 1));
    return overlay.hidden.contains(HiddenKey(folder, path.parts.back()));
  } catch (const HostError&) {
    return false;  // the drive's own reading reports the name
  }
}

int OpenFromOverlay(const DosPath& path) {
  if (overlay.setup.folder.empty()) return -1;
  const std::string& leaf = path.parts.back();
  // The cheap test comes first: a name that is nowhere in the overlay is turned away before any
  // folder is walked.
  if (leaf.empty() || leaf == "." || leaf == ".." || !OverlayNames().contains(DosUpper(leaf))) {
    return -1;
  }
  std::vector<std::string> folder;
  try {
    folder = WalkFolders(path.absolute ? std::vector<std::string>{} : Machine().currentFolder,
                         std::span<const std::string>(path.parts).first(path.parts.size() - 1));
  } catch (const HostError&) {
    return -1;  // the drive's own reading reports the name
  }
  if (!IsOverlaid(folder)) return -1;
  const std::string file = (OverlayPathOf(folder) / OverlayName(leaf)).string();
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // The name was listed, but for another folder, or its file has been removed since; the caller
    // gets the same -1 as for an unlisted name.
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    RaiseErrno(errno);
  }
  return fd;
}

}  // namespace velmor::machine
