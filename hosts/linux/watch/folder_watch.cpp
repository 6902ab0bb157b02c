#include "hosts/linux/watch/folder_watch.h"

#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <system_error>

namespace velmor::linux_watch {
namespace {

namespace fs = std::filesystem;

// A file finished (written and closed, or renamed into place), made or
// gone; a folder made, so that its files are watched as well.
constexpr std::uint32_t kChanges =
    IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

}  // namespace

FolderWatch::FolderWatch(const fs::path& folder, bool wholeTree) : wholeTree_(wholeTree) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "inotify");
  try {
    WatchFolder(folder);
    if (!wholeTree_) return;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code kindError;
      if (it->is_directory(kindError) && !it->is_symlink(kindError)) WatchFolder(it->path());
    }
  } catch (...) {
    close(fd_);
    throw;
  }
}

FolderWatch::~FolderWatch() { close(fd_); }

void FolderWatch::WatchFolder(const fs::path& folder) {
  // IN_ONLYDIR: a link or a file put at the folder's name is not watched
  // through.
  const int watch = inotify_add_watch(fd_, folder.c_str(), kChanges | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (watch < 0) throw std::system_error(errno, std::generic_category(), folder.string());
  folders_[watch] = folder;
}

std::vector<fs::path> FolderWatch::TakeChanges() {
  std::vector<fs::path> changed;
  alignas(inotify_event) std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        // Too many at once to be told one by one: something changed.
        changed.emplace_back();
        continue;
      }
      if (event.mask & IN_IGNORED) {
        folders_.erase(event.wd);
        continue;
      }
      const auto folder = folders_.find(event.wd);
      if (folder == folders_.end() || event.len == 0) continue;
      const fs::path path = folder->second / name;
      if (wholeTree_ && (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
        try {
          WatchFolder(path);
        } catch (const std::system_error&) {
          // Gone again already; its removal is the change.
        }
      }
      changed.push_back(path);
    }
  }
  return changed;
}

}  // namespace velmor::linux_watch
