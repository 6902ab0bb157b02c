/*
 * Replaces a file by filling a new one beside it and renaming that over the old name, and clears
 * away the new files that killed processes left. Staging creates, fills and finishes the scratch
 * file; its name then goes to either placing or discarding, and WriteWholeFileAt runs staging and
 * placing in one call. Failures come back as errno values, while an exception from the filling
 * callback passes through after cleanup. The process number in each scratch name is what later
 * lets the sweep tell a dead writer's file from one still being written.
 */
#include "output/whole_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace velmor::output {
namespace {

constexpr std::string_view kScratchEnd = ".tmp";

bool AllDigits(std::string_view digits) {
  // Nine digits at most keeps the value at 999999999 or less, which fits even a 32-bit long, so
  // std::stol cannot throw.
  if (digits.empty() || digits.size() > 9) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The old file's permission bits, and its owner where root replaces a file
// of another user: the new file stands in for it, not for root's own.
int TakeOverFrom(int folderFd, const std::string& targetName, int fd) {
  struct stat old {};
  if (fstatat(folderFd, targetName.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (!S_ISREG(old.st_mode)) return 0;
  if (geteuid() == 0 && (old.st_uid != 0 || old.st_gid != getegid()) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    return errno;
  }
  // After the owner: a change of owner clears the set-id bits.
  return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

int Date(int fd, std::int64_t writtenAt) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  std::int64_t seconds = writtenAt / kNanosecondsPerSecond;
  std::int64_t nanoseconds = writtenAt % kNanosecondsPerSecond;
  // Division rounds toward zero, but futimens wants nanoseconds from 0 to 999999999: -1 gives 0
  // and -1, which becomes second -1 and 999999999.
  if (nanoseconds < 0) {
    nanoseconds += kNanosecondsPerSecond;
    --seconds;
  }
  timespec times[2]{};
  // The access time is left as it is; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanoseconds);
  return futimens(fd, times) == 0 ? 0 : errno;
}

bool ProcessIsGone(long pid) {
  // Signal 0 only probes. Failure with EPERM means the process lives under another user, so ESRCH
  // alone counts as gone.
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string ScratchFileName(long pid, unsigned number) {
  return std::string(kScratchPrefix) + std::to_string(pid) + "-" + std::to_string(number) +
         std::string(kScratchEnd);
}

bool ParseScratchFileName(std::string_view name, long* pid) {
  if (!name.starts_with(kScratchPrefix) || !name.ends_with(kScratchEnd)) return false;
  // The prefix and ending cannot overlap, so the length never wraps. ".velmor-12-3.tmp" leaves
  // "12-3", and a second dash fails the digit check.
  name =
      name.substr(kScratchPrefix.size(), name.size() - kScratchPrefix.size() - kScratchEnd.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  if (!AllDigits(name.substr(0, dash)) || !AllDigits(name.substr(dash + 1))) return false;
  *pid = std::stol(std::string(name.substr(0, dash)));
  return true;
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take fewer bytes than asked: after 4 of 10, the loop goes on with the last 6.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

int StageWholeFile(int folderFd, const std::string& targetName, const FillFile& fill,
                   std::optional<std::int64_t> writtenAt, std::string& scratchName,
                   Durability durability) {
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  while (fd < 0) {
    scratchName = ScratchFileName(getpid(), ++counter);
    fd = openat(folderFd, scratchName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    // A name already taken, perhaps by a dead process that had the same number, just moves on to
    // the next counter value.
    if (fd < 0 && errno != EEXIST) return errno;
  }
  int error = 0;
  try {
    error = fill(fd);
  } catch (...) {
    close(fd);
    unlinkat(folderFd, scratchName.c_str(), 0);
    throw;
  }
  if (error == 0) error = TakeOverFrom(folderFd, targetName, fd);
  // Dated after the filling, since writing would set the modification time anew.
  if (error == 0 && writtenAt) error = Date(fd, *writtenAt);
  // On the disk before it takes the name, so that a crash cannot leave the
  // name on an empty file.
  if (error == 0 && durability == Durability::Kept && fsync(fd) != 0) error = errno;
  // Closed even after a failure; its own error counts only when there is no earlier one.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) unlinkat(folderFd, scratchName.c_str(), 0);
  return error;
}

int PlaceStagedFile(int folderFd, const std::string& scratchName, const std::string& targetName) {
  if (renameat(folderFd, scratchName.c_str(), folderFd, targetName.c_str()) == 0) return 0;
  // Saved first, because unlinkat may overwrite errno.
  const int error = errno;
  unlinkat(folderFd, scratchName.c_str(), 0);
  return error;
}

void DiscardStagedFile(int folderFd, const std::string& scratchName) {
  unlinkat(folderFd, scratchName.c_str(), 0);
}

int WriteWholeFileAt(int folderFd, const std::string& targetName,
                     std::span<const std::uint8_t> bytes, std::optional<std::int64_t> writtenAt,
                     Durability durability) {
  std::string scratchName;
  const int error = StageWholeFile(
      folderFd, targetName, [bytes](int fd) { return WriteAll(fd, bytes); }, writtenAt, scratchName,
      durability);
  if (error != 0) return error;
  return PlaceStagedFile(folderFd, scratchName, targetName);
}

void SweepStaleScratch(int folderFd, int depth, std::string_view alsoStale) {
  // A fresh descriptor, because closedir closes the one it was given and the caller keeps
  // folderFd. It also makes an O_PATH folderFd listable.
  const int listingFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listingFd < 0) return;
  DIR* listing = fdopendir(listingFd);
  if (listing == nullptr) {
    close(listingFd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    long pid = 0;
    const bool scratchName =
        ParseScratchFileName(name, &pid) || (!alsoStale.empty() && name == alsoStale);
    // Only what may be removed or gone into is looked at: a folder swept
    // beside a save can hold thousands of other files.
    const bool mayBeFolder = depth > 0 && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN);
    if (!scratchName && !mayBeFolder) continue;
    struct stat status {};
    if (fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (depth == 0) continue;
      // If a link has replaced the folder since fstatat, this open fails and the entry is skipped.
      const int sub =
          openat(dirfd(listing), entry->d_name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      SweepStaleScratch(sub, depth - 1, alsoStale);
      close(sub);
      continue;
    }
    const bool stale = (ParseScratchFileName(name, &pid) && ProcessIsGone(pid)) ||
                       (!alsoStale.empty() && name == alsoStale);
    if (stale && S_ISREG(status.st_mode)) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

}  // namespace velmor::output
