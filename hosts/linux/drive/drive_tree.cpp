// A folder's whole tree, for what names a world by all of its files (the
// snapshots' world digest). Every folder is opened from the one above it
// with O_NOFOLLOW, so a link in the tree is an entry of its own and never a
// way out of it.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/linux/drive/drive_root.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/linux_errors.h"

namespace velmor::linux_drive {
namespace {

// Deeper than any world; a tree beyond it is not one the drive lists.
constexpr int kMaxDepth = 64;

void ListInto(FileDescriptor folder, const std::string& prefix, int depth,
              std::vector<drive::TreeEntry>& entries) {
  if (depth > kMaxDepth) throw HostError{DosError::PathNotFound};
  DIR* listing = fdopendir(folder.Get());
  if (listing == nullptr) machine::RaiseErrno(errno);
  folder.Release();
  struct Closer {
    DIR* listing;
    ~Closer() { closedir(listing); }
  } closer{listing};
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (fstatat(dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string relative = prefix + name;
    if (S_ISDIR(status.st_mode)) {
      FileDescriptor sub(
          openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.Get() < 0) RaiseFolderError(errno);
      ListInto(std::move(sub), relative + "/", depth + 1, entries);
    } else if (S_ISLNK(status.st_mode) || S_ISREG(status.st_mode)) {
      const drive::FileStamp stamp{static_cast<std::uint64_t>(status.st_dev),
                                   static_cast<std::uint64_t>(status.st_ino),
                                   static_cast<std::int64_t>(status.st_size),
                                   Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
      entries.push_back({relative, S_ISLNK(status.st_mode), stamp});
    }
    // Pipes and devices are nothing a world holds.
  }
}

}  // namespace
}  // namespace velmor::linux_drive

namespace velmor::drive {

using linux_drive::FileDescriptor;

std::vector<TreeEntry> ListTree(Names folder) {
  FileDescriptor fd(Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) linux_drive::RaiseFolderError(errno);
  std::vector<TreeEntry> entries;
  linux_drive::ListInto(std::move(fd), "", 0, entries);
  return entries;
}

std::vector<std::uint8_t> ReadTreeEntry(Names folder, const TreeEntry& entry) {
  FileDescriptor at(Open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) linux_drive::RaiseFolderError(errno);
  std::string_view rest = entry.relative;
  for (std::size_t slash = rest.find('/'); slash != std::string_view::npos;
       slash = rest.find('/')) {
    const std::string name(rest.substr(0, slash));
    at = FileDescriptor(
        openat(at.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (at.Get() < 0) linux_drive::RaiseFolderError(errno);
    rest.remove_prefix(slash + 1);
  }
  const std::string name(rest);
  if (entry.link) {
    std::vector<std::uint8_t> target(4096);
    const ssize_t got =
        readlinkat(at.Get(), name.c_str(), reinterpret_cast<char*>(target.data()), target.size());
    if (got < 0) linux_drive::RaiseFolderError(errno);
    target.resize(static_cast<std::size_t>(got));
    return target;
  }
  const int fd = openat(at.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) linux_drive::RaiseFolderError(errno);
  return ReadAndClose(fd);
}

}  // namespace velmor::drive
