// The overlay mirrors the drive's host path below its own folder: with the
// overlay ~/.local/share/velmor/overlay, the installed world's
// C:\VELMOR\TILE.LST is ~/.local/share/velmor/overlay/usr/share/velmor/
// drive_c/velmor/tile.lst. Names in it are kept in small letters, so that
// any spelling of a DOS name finds the same file. Only the game's scratch
// files (drive_scratch_files.h) are read from it or written to it: a world
// file planted there is never read in the world's place.
//
// The overlay's own folder is the player's to place (a link to it is
// theirs); everything beneath it is reached through that folder held open,
// one name at a time with O_NOFOLLOW, so a link planted inside the overlay
// is never followed, for reading or writing.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <system_error>

#include "game/shell/letter_case.h"
#include "hosts/linux/drive/overlay.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/machine/linux_errors.h"

namespace velmor::linux_drive {
namespace {

struct OverlayRecord {
  drive::OverlaySetup setup;
  // The overlay's folder, held open once it has been reached.
  FileDescriptor held;
  // Whether each drive folder (by host path) is overlaid; asked once.
  std::map<std::string, bool> overlaid;
  // Files removed in this run (host folder path, "/", upper-cased name)
  // whose drive copies stay and must not be read in their place.
  std::set<std::string> hidden;
};

OverlayRecord overlay;

bool RefusesWrites(Names folder) {
  const FileDescriptor fd(drive::Open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  return faccessat(fd.Get(), ".", W_OK, 0) != 0 &&
         (errno == EACCES || errno == EROFS || errno == EPERM);
}

std::string HiddenKey(Names folder, std::string_view leaf) {
  return drive::FolderPath(folder) + "/" + drive::DosUpper(leaf);
}

// The names from the overlay's folder to the copy of the drive's root.
std::vector<std::string> MirrorOfRoot() {
  std::vector<std::string> names;
  if (overlay.setup.folderIsTheDrives) return names;
  for (const auto& part : std::filesystem::path(RootPath()).relative_path()) {
    names.push_back(part.string());
  }
  return names;
}

int HeldOverlay(bool create) {
  if (overlay.held.Get() >= 0) return overlay.held.Get();
  std::error_code made;
  if (create) std::filesystem::create_directories(overlay.setup.folder, made);
  overlay.held =
      FileDescriptor(open(overlay.setup.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // Why the folder is not there is why it could not be made, not ENOENT.
  if (overlay.held.Get() < 0 && made) errno = made.value();
  return overlay.held.Get();
}

}  // namespace

const drive::OverlaySetup& Overlay() { return overlay.setup; }

bool IsOverlaid(Names folder) {
  if (overlay.setup.folder.empty()) return false;
  if (overlay.setup.everyFolder) return true;
  const std::string path = drive::FolderPath(folder);
  auto known = overlay.overlaid.find(path);
  if (known == overlay.overlaid.end()) {
    known = overlay.overlaid.emplace(path, RefusesWrites(folder)).first;
  }
  return known->second;
}

int OpenOverlayFolder(Names folder, bool create) {
  const int held = HeldOverlay(create);
  if (held < 0) return -1;
  std::vector<std::string> names = MirrorOfRoot();
  names.insert(names.end(), folder.begin(), folder.end());
  FileDescriptor at(openat(held, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& name : names) {
    if (at.Get() < 0) return -1;
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = openat(at.Get(), name.c_str(), kFlags);
    if (next < 0 && errno == ENOENT && create) {
      if (mkdirat(at.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
      next = openat(at.Get(), name.c_str(), kFlags);
    }
    // O_PATH with O_NOFOLLOW opens a link itself; O_DIRECTORY refuses it.
    at = FileDescriptor(next);
  }
  return at.Release();
}

void Hide(Names folder, std::string_view leaf) { overlay.hidden.insert(HiddenKey(folder, leaf)); }

void Unhide(Names folder, std::string_view leaf) { overlay.hidden.erase(HiddenKey(folder, leaf)); }

}  // namespace velmor::linux_drive

namespace velmor::drive {

using linux_drive::FileDescriptor;
using linux_drive::overlay;

void SetOverlay(OverlaySetup setup) {
  overlay.held = FileDescriptor();
  overlay.overlaid.clear();
  overlay.hidden.clear();
  overlay.setup = std::move(setup);
}

std::string OverlayName(std::string_view dosName) {
  std::string name(dosName);
  for (char& character : name) character = LowerCaseLetter(character);
  return name;
}

std::optional<std::string> OverlayFolderFor(Names folder) {
  if (!linux_drive::IsOverlaid(folder)) return std::nullopt;
  // Made now, of real folders, so that the program told of it finds no
  // link on its way either.
  const FileDescriptor made(linux_drive::OpenOverlayFolder(folder, true));
  std::filesystem::path path =
      overlay.setup.folderIsTheDrives
          ? overlay.setup.folder
          : overlay.setup.folder / std::filesystem::path(linux_drive::RootPath()).relative_path();
  for (const std::string& part : folder) path /= part;
  return path.string();
}

int OpenOverlayFolderFor(Names folder) {
  if (!linux_drive::IsOverlaid(folder)) return -1;
  return linux_drive::OpenOverlayFolder(folder, true);
}

bool OverlayMayHold(std::string_view leaf) {
  return !overlay.setup.folder.empty() && IsScratchFile(leaf);
}

bool HiddenByOverlay(Names folder, std::string_view leaf) {
  return !overlay.hidden.empty() && overlay.hidden.contains(linux_drive::HiddenKey(folder, leaf));
}

int OpenFromOverlay(Names folder, std::string_view leaf) {
  if (!OverlayMayHold(leaf) || !linux_drive::IsOverlaid(folder)) return -1;
  const FileDescriptor copy(linux_drive::OpenOverlayFolder(folder, false));
  if (copy.Get() < 0) {
    if (errno == EMFILE || errno == ENFILE) machine::RaiseErrno(errno);
    return -1;
  }
  const int fd =
      openat(copy.Get(), OverlayName(leaf).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    // ELOOP: a link planted in the overlay, which is not followed.
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return -1;
    machine::RaiseErrno(errno);
  }
  return fd;
}

}  // namespace velmor::drive
