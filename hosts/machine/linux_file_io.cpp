/*
 * Reads and writes whole files through descriptors, and makes and recognises the names of the
 * scratch files used on the way. WriteReplacing fills a scratch file in the target's own folder,
 * closes it and renames it over the target, so the name leads to the old contents or the new, not
 * to a part. ScratchFileName and ParseScratchFileName must change together, since ClaimDrive
 * relies on the process id in a name to tell leftovers from files in use.
 */
#include "hosts/machine/linux_file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "game/host/dos_error.h"
#include "hosts/machine/linux_errors.h"

namespace velmor::machine {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

int FileDescriptor::Close() {
  const int result = close(fd_);
  // Forgotten even when close fails: Linux has released the number by then, and a second close
  // from the destructor could hit a file opened since.
  fd_ = -1;
  return result;
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part: if 4 of 10 bytes went out, the next round offers the other 6.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

std::vector<std::uint8_t> ReadAndClose(int fd) {
  // Takes over the fd before anything can fail, so the raises below close it too.
  FileDescriptor file(fd);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) RaiseErrno(errno);
  if (!S_ISREG(status.st_mode)) RaiseError(DosError::PathFileAccessError);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > kMaxFileBytes) RaiseError(DosError::OutOfMemory);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    RaiseError(DosError::OutOfMemory);
  }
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
  // Cuts off what was not filled: a file seen as 100 bytes that ends after 60 gives 60.
  bytes.resize(filled);
  return bytes;
}

void WriteReplacing(int folderFd, const std::string& name, std::span<const std::uint8_t> bytes) {
  static unsigned counter = 0;
  std::string scratchName;
  int fd = -1;
  while (fd < 0) {
    scratchName = ScratchFileName(getpid(), ++counter);
    // O_EXCL and O_NOFOLLOW: a name planted in the folder, a link above all,
    // is never written through; the next number is tried instead.
    fd = openat(folderFd, scratchName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    if (fd < 0 && errno != EEXIST) RaiseErrno(errno);
  }
  FileDescriptor scratch(fd);
  int error = WriteAll(scratch.Get(), bytes);
  // A late write error can first show at close, so it is checked before the rename; an earlier
  // error from WriteAll is kept in preference.
  if (scratch.Close() != 0 && error == 0) error = errno;
  if (error == 0 && renameat(folderFd, scratchName.c_str(), folderFd, name.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    // The cause is already saved in `error`, so unlinkat may overwrite errno.
    unlinkat(folderFd, scratchName.c_str(), 0);
    RaiseErrno(error);
  }
}

std::string ScratchFileName(long pid, unsigned number) {
  return std::string(kTemporaryPrefix) + std::to_string(pid) + "-" + std::to_string(number) +
         ".tmp";
}

// Sets `*pid` only when it returns true. Between prefix and ending there must be two runs of
// digits joined by one dash: "123-4" gives 123, while "123-" and "1-2-3" are refused.
bool ParseScratchFileName(std::string_view name, long* pid) {
  constexpr std::string_view kStart = kTemporaryPrefix;
  constexpr std::string_view kEnd = ".tmp";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  name = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  auto allDigits = [](std::string_view digits) {
    // Nine digits at most, so the value stays below 1000000000 and stol cannot overflow.
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (!allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1))) return false;
  *pid = std::stol(std::string(name.substr(0, dash)));
  return true;
}

}  // namespace velmor::machine
