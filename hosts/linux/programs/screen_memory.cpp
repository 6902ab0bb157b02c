// The screen record: this process's own, or, in a program attached to its
// parent's machine, the parent's shared copy mapped MAP_SHARED.

#include "hosts/linux/programs/screen_memory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "hosts/machine/program_service.h"

namespace velmor::linux_programs {

using machine::kTextColumns;
using machine::kTextRows;

namespace {

// Another process reads and writes the record as bytes: it must be plain
// bytes with a fixed layout, with no pointers or owned memory in it.
static_assert(std::is_trivially_copyable_v<ScreenState>);
static_assert(std::is_standard_layout_v<ScreenState>);

constexpr std::size_t kRecordBytes = sizeof(ScreenState);
constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

template <typename Field>
Field FieldAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Field value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

int InRangeOr(int value, int lowest, int highest, int otherwise) {
  return value >= lowest && value <= highest ? value : otherwise;
}

bool WriteWholeAt(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadWholeAt(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The parent's pages once adopted; else our own record.
ScreenState ownScreen;
ScreenState* screen = &ownScreen;

}  // namespace

ScreenState CheckedScreen(std::span<const std::uint8_t> bytes) {
  ScreenState checked;
  if (bytes.size() != kRecordBytes) return checked;
  std::memcpy(checked.pixels.data(), bytes.data() + offsetof(ScreenState, pixels),
              sizeof checked.pixels);
  std::memcpy(checked.palette.data(), bytes.data() + offsetof(ScreenState, palette),
              sizeof checked.palette);
  for (auto& entry : checked.palette) {
    for (std::uint8_t& component : entry) component &= 63;
  }
  checked.dacIndex = InRangeOr(FieldAt<int>(bytes, offsetof(ScreenState, dacIndex)), 0, 255, 0);
  checked.dacComponent =
      InRangeOr(FieldAt<int>(bytes, offsetof(ScreenState, dacComponent)), 0, 2, 0);
  checked.textRow = InRangeOr(FieldAt<int>(bytes, offsetof(ScreenState, textRow)), 1, kTextRows, 1);
  checked.textColumn =
      InRangeOr(FieldAt<int>(bytes, offsetof(ScreenState, textColumn)), 1, kTextColumns, 1);
  // Read as a byte: a bool holding anything but 0 or 1 may not be read.
  checked.wrapPending = FieldAt<std::uint8_t>(bytes, offsetof(ScreenState, wrapPending)) != 0;
  return checked;
}

int ShareScreen() {
  const int fd = memfd_create("velmor-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (!WriteWholeAt(fd, screen, kRecordBytes) ||
      fcntl(fd, F_ADD_SEALS, kSizeSeals | F_SEAL_SEAL) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void TakeSharedScreen(int fd) {
  std::vector<std::uint8_t> bytes(kRecordBytes);
  if (ReadWholeAt(fd, bytes.data(), bytes.size())) *screen = CheckedScreen(bytes);
}

bool AdoptParentScreen(int fd, std::string& why) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = "it is not a file";
    return false;
  }
  if (static_cast<std::size_t>(status.st_size) != kRecordBytes) {
    why = "it holds " + std::to_string(status.st_size) + " bytes, not the screen's " +
          std::to_string(kRecordBytes);
    return false;
  }
  // Sealed against shrinking, the file keeps every page we map.
  const int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) {
    why = "its size is not sealed";
    return false;
  }
  void* pages = mmap(nullptr, kRecordBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pages == MAP_FAILED) {
    why = "it cannot be mapped";
    return false;
  }
  // The parent's record as it stands, brought into range before this
  // process works on it.
  std::vector<std::uint8_t> bytes(kRecordBytes);
  std::memcpy(bytes.data(), pages, kRecordBytes);
  ScreenState* adopted = new (pages) ScreenState(CheckedScreen(bytes));
  if (screen != &ownScreen) munmap(screen, kRecordBytes);
  screen = adopted;
  return true;
}

ScreenState& TheScreen() { return *screen; }

}  // namespace velmor::linux_programs

velmor::machine::ScreenState& velmor::machine::SharedScreen() {
  return linux_programs::TheScreen();
}
