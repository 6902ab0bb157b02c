#include "hosts/machine/host_file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/host/dos_error.h"
#include "hosts/machine/host_errors.h"

namespace velmor::machine {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the close's own failure (a late write error).
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// 0 when every byte was written, else the errno of the failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string FolderOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// When the folder refuses new files but the file itself may be written,
// the old way: truncate and write in place.
void WriteInPlace(const std::string& hostPath, std::span<const std::uint8_t> bytes,
                  int folderError) {
  FileDescriptor file(open(hostPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (file.Get() < 0) RaiseErrno(errno == ENOENT ? folderError : errno);
  if (const int error = WriteAll(file.Get(), bytes); error != 0) RaiseErrno(error);
  if (file.Close() != 0) RaiseErrno(errno);
}

}  // namespace

std::vector<std::uint8_t> ReadAndClose(int fd) {
  FileDescriptor file(fd);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) RaiseErrno(errno);
  if (!S_ISREG(status.st_mode)) RaiseError(DosError::PathFileAccessError);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > kMaxFileBytes) RaiseError(DosError::OutOfMemory);
  std::vector<std::uint8_t> bytes(size);
  std::size_t filled = 0;
  // One read for a file that stays as fstat saw it; more only if it shrank
  // or grew meanwhile, and never more than the size fstat gave.
  while (filled < size) {
    const ssize_t got = read(file.Get(), bytes.data() + filled, size - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

void WriteReplacing(const std::string& hostPath, std::span<const std::uint8_t> bytes) {
  static unsigned counter = 0;
  const std::string folder = FolderOf(hostPath);
  std::string scratchPath;
  int fd = -1;
  while (fd < 0) {
    scratchPath =
        folder + "/.velmor-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
    fd = open(scratchPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      if (error != EACCES && error != EPERM) RaiseErrno(error);
      WriteInPlace(hostPath, bytes, error);
      return;
    }
  }
  FileDescriptor scratch(fd);
  int error = WriteAll(scratch.Get(), bytes);
  if (scratch.Close() != 0 && error == 0) error = errno;
  if (error == 0 && rename(scratchPath.c_str(), hostPath.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(scratchPath.c_str());
    RaiseErrno(error);
  }
}

}  // namespace velmor::machine
