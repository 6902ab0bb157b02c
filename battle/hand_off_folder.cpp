/*
 * Finds a hand-off file and reads it whole with plain system calls. The name is looked up in the
 * overlay folder first, if one is set, then in the current folder. The file is opened once, and
 * its kind and size are taken from that open descriptor, so what was checked is what is read.
 */
#include "battle/hand_off_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "hosts/machine/drive.h"

namespace velmor::battle {
namespace {

const char* OverlayFolder() {
  const char* folder = std::getenv(drive::kOverlayFolderVariable);
  return folder != nullptr && *folder != '\0' ? folder : nullptr;
}

std::filesystem::path HandOffFileToRead(std::string_view name) {
  if (const char* folder = OverlayFolder()) {
    std::filesystem::path overlaid = std::filesystem::path(folder) / drive::OverlayName(name);
    std::error_code error;
    // With `error` given, a failed look-up does not throw but counts as no overlaid file.
    if (std::filesystem::exists(overlaid, error)) return overlaid;
  }
  return std::filesystem::path(name);
}

}  // namespace

std::string ReadHandOffFile(std::string_view name, std::size_t most) {
  // O_NOFOLLOW refuses a link as the last part of the path; O_NONBLOCK keeps the open from waiting
  // on a pipe nobody writes to.
  const int fd =
      open(HandOffFileToRead(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) throw HandOffError("there is none");
  if (fd < 0) throw HandOffError("it cannot be read as a plain file of the game");
  struct stat facts {};
  const bool plain = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
  const auto size = static_cast<std::size_t>(facts.st_size);
  std::string bytes;
  if (plain && size <= most) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      // An error or an early end leaves `done` short of `size`, which is refused below, after the
      // descriptor is closed.
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
  }
  close(fd);
  if (!plain) throw HandOffError("it cannot be read as a plain file of the game");
  if (size > most) {
    throw HandOffError("it holds " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(most) + " a file of the game may hold");
  }
  if (bytes.size() != size) throw HandOffError("it cannot be read whole");
  return bytes;
}

}  // namespace velmor::battle
