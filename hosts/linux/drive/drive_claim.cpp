// One run to a drive. The game and its battle program talk through files of
// fixed names in the game directory (tmpshot2.grh, passtuff.tmp,
// passback.tmp), so two runs on one drive would read each other's; a run
// therefore holds a lock on the drive's folder for as long as it lives. The
// lock is the kernel's (flock), so it goes with the process however that
// ends, a SIGKILL included. Holding it, a run also clears what runs before
// it left when they were killed part way through a write.

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "hosts/linux/drive/drive_root.h"
#include "hosts/linux/drive/overlay.h"
#include "hosts/machine/drive.h"
#include "output/whole_file.h"

namespace velmor::linux_drive {
namespace {

// The battle program's own scratch name for passback.tmp: left by a battle
// program that was killed, since with the drive held no battle runs. Only a
// plain file is taken for one; a link the world put there is the world's.
constexpr std::string_view kBattleScratch = "passback.tmp.new";

// The folder a run on the drive writes into: the overlay's copy of the
// drive's root when the root is overlaid (made here), else the root.
FileDescriptor RunFolder() {
  if (IsOverlaid({})) return FileDescriptor(OpenOverlayFolder({}, true));
  return FileDescriptor(drive::Open({}, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace
}  // namespace velmor::linux_drive

namespace velmor::drive {

void ClaimDrive(const std::filesystem::path& driveC) {
  const OverlaySetup& overlay = linux_drive::Overlay();
  if (!overlay.missingBecause.empty()) {
    throw DriveRefused("the world on " + driveC.string() +
                       " may not be written to and has no overlay folder for the game's files: " +
                       overlay.missingBecause);
  }
  Mount(driveC);
  const linux_drive::FileDescriptor folder = linux_drive::RunFolder();
  if (folder.Get() < 0) {
    const int error = errno;
    // Too few descriptors is the game's own "Too many files" later on.
    if (!linux_drive::IsOverlaid({}) || error == EMFILE || error == ENFILE) return;
    // Every file the game writes would go there: say so now, not as the
    // first write's "File not found".
    throw DriveRefused("the world on " + driveC.string() +
                       " may not be written to, and its overlay folder for the game's files, " +
                       overlay.folder.string() + ", cannot be made: " + std::strerror(error));
  }
  // Kept open, and so locked, until the process ends; closed on exec so that
  // a program the game starts does not hold the drive after the game.
  const int fd = openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      close(fd);
      throw DriveRefused("the world on " + driveC.string() +
                         " is in use by another velmor run; start this one when that has ended");
    }
    // A file system without locks: the run goes on unlocked.
  }
  output::SweepStaleScratch(fd, 1, linux_drive::kBattleScratch);
}

}  // namespace velmor::drive
