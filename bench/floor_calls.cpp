/*
 * Carries out a prepared list of bare system calls and nothing more, as a measure to hold a step
 * of the game against. AddRead looks up each path while the list is built, which keeps the folder
 * searches of LinuxPath out of RunFloor. RunFloor then takes the calls in list order, and a failed
 * open, read or write ends it with an exception. All file bytes pass through one shared buffer and
 * are not looked at.
 */
#include "bench/floor_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "game/shell/letter_case.h"

namespace velmor::bench {
namespace {

// Big enough for every file of both worlds in one read; the loop below
// only runs again for a file larger than this.
constexpr std::size_t kReadBuffer = 4u << 20;

// Allocated and filled once, at the first call, so later calls cost nothing extra. A write sends
// whatever bytes the buffer holds.
std::vector<char>& Buffer() {
  static std::vector<char> buffer(kReadBuffer, '\0');
  return buffer;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCaseLetter(x) == UpperCaseLetter(y);
         });
}

void ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open", path);
  std::vector<char>& buffer = Buffer();
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) Fail("read", path);
    // A short read means the file has ended, so no second read is made to see the end; a file of
    // exactly the buffer's size does need one.
    if (static_cast<std::size_t>(got) < buffer.size()) break;
  }
  close(fd);
}

void WriteWhole(const std::string& path, std::size_t bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail("create", path);
  std::vector<char>& buffer = Buffer();
  if (write(fd, buffer.data(), std::min(bytes, buffer.size())) < 0) Fail("write", path);
  // A write error may first show at close, so its result counts too.
  if (close(fd) != 0) Fail("close", path);
}

void ListFolder(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) Fail("opendir", path);
  while (const dirent* entry = readdir(folder)) {
    // Made only for its cost; the status is not used.
    struct stat status {};
    fstatat(dirfd(folder), entry->d_name, &status, 0);
  }
  closedir(folder);
}

}  // namespace

std::string LinuxPath(const std::filesystem::path& gameDir, std::string_view dosName) {
  std::filesystem::path path = gameDir;
  std::size_t start = 0;
  // After the last backslash find gives npos, and min takes the end of the name instead.
  // "tiles\a.grh" gives 0 .. 5 and 6 .. 11, then start is 12, past the size of 11, and the loop
  // ends.
  while (start <= dosName.size()) {
    const std::size_t end = std::min(dosName.find('\\', start), dosName.size());
    const std::string part(dosName.substr(start, end - start));
    std::filesystem::path next = path / part;
    // The spelling as given wins; the folder is searched only when no such entry exists.
    if (!std::filesystem::exists(next) && std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (SameIgnoringCase(entry.path().filename().string(), part)) {
          next = entry.path();
          break;
        }
      }
    }
    path = next;
    start = end + 1;
  }
  return path.string();
}

void AddRead(FloorCalls& calls, const std::filesystem::path& gameDir, std::string_view dosName) {
  calls.push_back({FloorCall::Kind::Read, LinuxPath(gameDir, dosName), 0});
}

void RunFloor(const FloorCalls& calls) {
  for (const FloorCall& call : calls) {
    switch (call.kind) {
      case FloorCall::Kind::Read:
        ReadWhole(call.linuxPath);
        break;
      case FloorCall::Kind::Write:
        WriteWhole(call.linuxPath, call.writeBytes);
        break;
      case FloorCall::Kind::List:
        ListFolder(call.linuxPath);
        break;
    }
  }
}

std::size_t FilesOpened(const FloorCalls& calls) {
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const FloorCall& c) {
    return c.kind != FloorCall::Kind::List;
  }));
}

}  // namespace velmor::bench
