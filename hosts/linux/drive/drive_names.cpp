// Names of the drive: an entry is looked for in its folder with fstatat and
// a listing of that folder, both through a descriptor opened beneath the
// held root, never by a path, so a drive folder swapped for a link while
// the game runs shows none of the other folder's names.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/shell/letter_case.h"
#include "hosts/linux/drive/drive_root.h"
#include "hosts/linux/drive/open_beneath.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/linux_errors.h"

namespace velmor::linux_drive {
namespace {

struct ListingCloser {
  void operator()(DIR* listing) const { closedir(listing); }
};
using Listing = std::unique_ptr<DIR, ListingCloser>;

// What an entry of an open folder is, with a link followed as the drive
// follows it.
enum class Reach { Missing, Folder, RegularFile, Other, LeavesDrive };

Reach ReachOf(int folderFd, Names folder, const std::string& name, struct stat* status) {
  if (fstatat(folderFd, name.c_str(), status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == EMFILE || errno == ENFILE) machine::RaiseErrno(errno);
    return Reach::Missing;
  }
  if (S_ISLNK(status->st_mode)) {
    std::vector<std::string> names(folder.begin(), folder.end());
    names.push_back(name);
    const FileDescriptor target(drive::Open(names, O_PATH | O_CLOEXEC));
    if (target.Get() < 0) {
      if (errno == EMFILE || errno == ENFILE) machine::RaiseErrno(errno);
      // Off the drive, dangling or looping: nothing the drive can reach.
      return Reach::LeavesDrive;
    }
    if (fstat(target.Get(), status) != 0) return Reach::LeavesDrive;
  }
  if (S_ISDIR(status->st_mode)) return Reach::Folder;
  return S_ISREG(status->st_mode) ? Reach::RegularFile : Reach::Other;
}

// The folder opened for listing; raises "Path not found" when it is gone
// or off the drive.
FileDescriptor OpenFolderForListing(Names folder) {
  FileDescriptor fd(drive::Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) RaiseFolderError(errno);
  return fd;
}

Listing ListingOf(FileDescriptor fd) {
  Listing listing(fdopendir(fd.Get()));
  if (!listing) machine::RaiseErrno(errno);
  fd.Release();
  return listing;
}

}  // namespace
}  // namespace velmor::linux_drive

namespace velmor::drive {

using linux_drive::FileDescriptor;
using linux_drive::Reach;

char DosUpper(char character) { return UpperCaseLetter(character); }

std::string DosUpper(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) character = DosUpper(character);
  return upper;
}

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

int Open(Names names, int flags) {
  const int rootFd = linux_drive::RootFd();
  if (rootFd < 0) return -1;
  // The path is made in the same string every time: no allocation a file.
  thread_local std::string relative;
  linux_drive::SetRelativePath(relative, names);
  const int fd = linux_drive::OpenBeneathByKernel(rootFd, relative, flags);
  // EXDEV: an absolute link, or one that leaves; which, the walk decides.
  if (fd >= 0 || (errno != ENOSYS && errno != EXDEV)) return fd;
  return linux_drive::OpenBeneath(rootFd, linux_drive::RootPath(), names, flags);
}

std::optional<std::string> FindEntry(Names folder, std::string_view dosName, EntryKind kind) {
  FileDescriptor folderFd = linux_drive::OpenFolderForListing(folder);
  const std::string exact(dosName);
  struct stat status {};
  const Reach exactReach = linux_drive::ReachOf(folderFd.Get(), folder, exact, &status);
  if (exactReach == Reach::LeavesDrive) RaiseLinkLeavesDrive();
  if (exactReach != Reach::Missing && (kind == EntryKind::Any || exactReach == Reach::Folder)) {
    return exact;
  }
  const linux_drive::Listing listing = linux_drive::ListingOf(std::move(folderFd));
  std::optional<std::string> best;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!SameDosName(name, dosName) || (best && name >= *best)) continue;
    if (kind == EntryKind::Folder && entry->d_type != DT_DIR) {
      const Reach reach =
          linux_drive::ReachOf(dirfd(listing.get()), folder, entry->d_name, &status);
      if (reach != Reach::Folder && reach != Reach::LeavesDrive) continue;
    }
    best = std::string(name);
  }
  if (best &&
      linux_drive::ReachOf(dirfd(listing.get()), folder, *best, &status) == Reach::LeavesDrive) {
    RaiseLinkLeavesDrive();
  }
  return best;
}

std::vector<ListedFile> ListFiles(Names folder) {
  std::vector<ListedFile> files;
  FileDescriptor folderFd(Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.Get() < 0) return files;
  linux_drive::Listing listing(fdopendir(folderFd.Get()));
  if (!listing) return files;
  folderFd.Release();
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (linux_drive::ReachOf(dirfd(listing.get()), folder, entry->d_name, &status) !=
        Reach::RegularFile) {
      continue;
    }
    files.push_back({std::string(name), linux_drive::Nanoseconds(status.st_mtim)});
  }
  return files;
}

std::int64_t WrittenAtAndClose(int fd) {
  const FileDescriptor file(fd);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) machine::RaiseErrno(errno);
  return linux_drive::Nanoseconds(status.st_mtim);
}

}  // namespace velmor::drive
