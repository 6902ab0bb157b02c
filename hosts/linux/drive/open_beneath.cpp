/*
 * Opens a name below a held folder by walking it part by part, so that neither ".." nor a link
 * leads outside. The parts still to walk wait in a queue, and a link's target is put at its front
 * in the link's place. The folder held open and the list of names that led to it describe the same
 * place and must change together.
 */
#include "hosts/linux/drive/open_beneath.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string_view>

namespace velmor::linux_drive {
namespace {

// As many links as Linux follows in one name.
constexpr int kMaxLinks = 40;

// Empty parts are dropped: "/usr//lib" puts "usr" and "lib" ahead of what was already waiting.
void PushPartsInFront(std::deque<std::string>& pending, std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

// The target of the link `name` in the folder open on `folderFd`.
bool ReadLink(int folderFd, const std::string& name, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t got = readlinkat(folderFd, name.c_str(), target.data(), target.size());
    if (got < 0) return false;
    // readlinkat cuts a long target without saying so, so a full buffer counts as cut: a target of
    // 300 bytes fills 256 and is read whole at 512.
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (target.size() >= 65536) {
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

int OpenBeneath(int rootFd, const std::string& rootPath, Names names, int flags) {
  std::deque<std::string> pending(names.begin(), names.end());
  // The folder reached so far, as real folders below the root (no links).
  std::vector<std::string> reached;
  FileDescriptor folder;
  auto folderFd = [&] { return folder.Get() >= 0 ? folder.Get() : rootFd; };
  auto backToRoot = [&] {
    folder = FileDescriptor();
    for (auto it = reached.rbegin(); it != reached.rend(); ++it) pending.push_front(*it);
    reached.clear();
  };
  int links = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (reached.empty()) {
        errno = EXDEV;
        return -1;
      }
      // The way up is walked again from the root, because a held folder's own ".." could lead
      // elsewhere if it was moved meanwhile. For "a/b/../c", b is dropped and a is queued again
      // before c.
      reached.pop_back();
      backToRoot();
      continue;
    }
    struct stat status {};
    // A missing name ends here with ENOENT, even when the flags hold O_CREAT.
    if (fstatat(folderFd(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISLNK(status.st_mode)) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return -1;
      }
      std::string target;
      if (!ReadLink(folderFd(), part, target)) return -1;
      if (target.starts_with('/')) {
        std::string_view below = target;
        if (rootPath != "/") {
          // The prefix must end at a whole name: with the root "/srv/c", "/srv/c/x" leaves "/x",
          // while "/srv/cd" is refused.
          if (!below.starts_with(rootPath) ||
              (below.size() > rootPath.size() && below[rootPath.size()] != '/')) {
            errno = EXDEV;
            return -1;
          }
          below.remove_prefix(rootPath.size());
        }
        PushPartsInFront(pending, below);
        reached.clear();
        folder = FileDescriptor();
      } else {
        // A relative target starts from the folder holding the link, so the place reached stays as
        // it is.
        PushPartsInFront(pending, target);
      }
      continue;
    }
    if (pending.empty()) {
      const int fd = openat(folderFd(), part.c_str(), flags | O_NOFOLLOW);
      if (fd < 0 && errno == ELOOP && ++links <= kMaxLinks) {
        // It became a link since it was looked at: looked at again.
        pending.push_front(part);
        continue;
      }
      // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
      if (fd >= 0 && (flags & O_PATH) != 0 && fstat(fd, &status) == 0 && S_ISLNK(status.st_mode)) {
        close(fd);
        if (++links > kMaxLinks) {
          errno = ELOOP;
          return -1;
        }
        // Each such retry counts as a link, so a name that keeps changing cannot hold the loop
        // forever.
        pending.push_front(part);
        continue;
      }
      return fd;
    }
    const int fd = openat(folderFd(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ELOOP && ++links <= kMaxLinks) {
        pending.push_front(part);
        continue;
      }
      return -1;
    }
    folder = FileDescriptor(fd);
    reached.push_back(part);
  }
  // Nothing left to open but the folder reached.
  return openat(folderFd(), ".", flags);
}

}  // namespace velmor::linux_drive
