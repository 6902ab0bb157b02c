#include "battle/hand_off_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (std::filesystem::exists(overlaid, error)) return overlaid;
  }
  return std::filesystem::path(name);
}

}  // namespace

std::optional<std::string> ReadHandOffFile(std::string_view name, std::size_t most) {
  const int fd =
      open(HandOffFileToRead(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat facts {};
  if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) &&
      static_cast<std::size_t>(facts.st_size) <= most) {
    std::string bytes(static_cast<std::size_t>(facts.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == bytes.size()) text = std::move(bytes);
  }
  close(fd);
  return text;
}

}  // namespace velmor::battle
