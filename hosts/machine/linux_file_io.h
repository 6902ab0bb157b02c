#pragma once
// Whole Linux files in and out: the machine reads a file in one go when it is
// opened and writes an Output file in one go when it is closed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::machine {

// A Linux file descriptor, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor();
  int Get() const { return fd_; }
  // Closes now and reports the close's own failure (a late write error).
  int Close();

 private:
  int fd_;
};

// Files bigger than this are refused with "Out of memory"; the game's files
// are a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;

// Writes every byte to `fd`, going on after a signal; 0, or the errno of
// the failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Reads the whole regular file open on `fd` and closes the fd. Raises
// PathFileAccessError for a folder or anything that is not a regular file,
// OutOfMemory past kMaxFileBytes.
std::vector<std::uint8_t> ReadAndClose(int fd);

// Puts `bytes` into the entry `name` of the folder open on `folderFd`,
// replacing whatever file has that name. The bytes go to a new file beside
// it, created under a name nobody else holds, that is then renamed over the
// name: a failed write leaves the old file (or none) rather than half a new
// one, and a file is never written in place, so a hard link to it elsewhere
// keeps its text. Where the folder refuses new files the write is refused.
// Raises the DOS error of the failure (DiskFull for a full disk).
void WriteReplacing(int folderFd, const std::string& name, std::span<const std::uint8_t> bytes);

// What the names of the machine's own temporaries in a Linux folder begin
// with: the files WriteReplacing writes first, and snapshots being written.
inline constexpr std::string_view kTemporaryPrefix = ".velmor-";

// The name of the new file WriteReplacing writes first: ".velmor-PID-N.tmp".
std::string ScratchFileName(long pid, unsigned number);
// True for exactly such a name, with the PID of the process that made it.
bool ParseScratchFileName(std::string_view name, long* pid);

}  // namespace velmor::machine
