#include "hosts/machine/drive_claim.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "hosts/machine/drive_overlay.h"
#include "hosts/machine/linux_file_io.h"

namespace velmor::machine {
namespace {

// The battle program's own scratch name for passback.tmp.
constexpr std::string_view kBattleScratch = "passback.tmp.new";

bool ProcessIsGone(long pid) {
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool IsStaleScratch(int folder, const char* name) {
  long pid = 0;
  if (ParseScratchFileName(name, &pid)) return ProcessIsGone(pid);
  if (name != kBattleScratch) return false;
  // Left by a battle program that was killed: with the drive held, no battle
  // runs. Only a plain file is taken for one; a link the world put there is
  // the world's.
  struct stat status {};
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// Removes stale scratch files from the folder open on `fd` (which it
// closes); with `depth` 1, from the folders directly beneath it too, never
// through a link.
void ClearStaleScratch(int fd, int depth) {
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) {
      if (depth == 0) continue;
      const int sub =
          openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) ClearStaleScratch(sub, depth - 1);
    } else if (IsStaleScratch(dirfd(listing), entry->d_name)) {
      unlinkat(dirfd(listing), entry->d_name, 0);
    }
  }
  closedir(listing);
}

}  // namespace

void ClaimDrive(const std::filesystem::path& driveC) {
  // Kept open, and so locked, until the process ends; closed on exec so that
  // a program the game starts does not hold the drive after the game.
  const int fd = open(RunFolderOf(driveC).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      close(fd);
      throw DriveInUse("the world on " + driveC.string() +
                       " is in use by another velmor run; start this one when that has ended");
    }
    // A file system without locks: the run goes on unlocked.
  }
  const int listing = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing >= 0) ClearStaleScratch(listing, 1);
}

}  // namespace velmor::machine
