/*
 * Writes and syncs files through raw POSIX calls in two separate steps, each opening the path anew
 * and turning a failed call's errno into a ToolError that names the path.
 */
#include "tools/build_world/staged_files.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

ToolError Failure(const std::filesystem::path& path, int error) {
  return ToolError(path.string() + ": " + std::strerror(error));
}

}  // namespace

void WriteStaged(const std::filesystem::path& path, std::string_view bytes) {
  // Never through a link or over a file: the folder is the builder's own.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw Failure(path, errno);
  int error = 0;
  // A write may take only part: of 10 bytes with 4 put, the next round offers the remaining 6.
  // EINTR leaves `done` as it was, so the same bytes are offered again.
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno != EINTR) error = errno;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  // Closing can report a late write error, but an earlier one is kept.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw Failure(path, error);
}

void SyncStaged(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw Failure(path, errno);
  // errno is saved first, as close may overwrite it.
  const int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  if (error != 0) throw Failure(path, error);
}

}  // namespace velmor::tools
