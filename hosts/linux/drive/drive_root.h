#pragma once
// The held root: the folder of drive C: held open (O_PATH) for the machine
// running on it, and its path with every link resolved, against which the
// absolute links inside the drive are read. Internal to the drive.

#include <time.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace velmor::linux_drive {

// A file time in nanoseconds since 1970.
inline std::int64_t Nanoseconds(const timespec& time) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

using Names = std::span<const std::string>;

// The held root's descriptor, or -1 with errno set: ENOENT while the drive
// folder is not there (it is looked for again at each call), EMFILE or
// ENFILE when no descriptor was left to hold it.
int RootFd();

// The root's resolved path; the configured path, made absolute, while the
// folder is not there.
const std::string& RootPath();

// Names below the root joined by '/', "." for none, into `relative`.
void SetRelativePath(std::string& relative, Names names);

// A descriptor, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// "Path not found" for the errors that say a folder is missing or off the
// drive, the matching DOS error for every other errno.
[[noreturn]] void RaiseFolderError(int error);

}  // namespace velmor::linux_drive
