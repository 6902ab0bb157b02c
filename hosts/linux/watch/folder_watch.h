#pragma once
// Changes beneath a folder as Linux reports them (inotify): a file written
// and closed, made, renamed into or out of a folder, or removed. Nothing is
// looked at again and again: the descriptor becomes readable when a change
// has come, for a poll() or a thread that waits on it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmor::linux_watch {

class FolderWatch {
 public:
  // Watches `folder`, and with `wholeTree` every folder beneath it, also
  // the ones made later. Throws std::system_error when Linux refuses.
  FolderWatch(const std::filesystem::path& folder, bool wholeTree);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Readable while changes wait to be taken.
  int Descriptor() const { return fd_; }

  // The files changed since the last call (their paths beneath the watched
  // folder, as Linux named them), without waiting for any.
  std::vector<std::filesystem::path> TakeChanges();

 private:
  void WatchFolder(const std::filesystem::path& folder);

  int fd_ = -1;
  bool wholeTree_;
  std::map<int, std::filesystem::path> folders_;  // by watch descriptor
};

}  // namespace velmor::linux_watch
