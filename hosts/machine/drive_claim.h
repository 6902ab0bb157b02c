#pragma once
// One run to a drive. The game and its battle program talk through files of
// fixed names in the game directory (tmpshot2.grh, passtuff.tmp,
// passback.tmp), so two runs on one drive would read each other's; a run
// therefore holds a lock on the drive's folder for as long as it lives. The
// lock is the kernel's (flock), so it goes with the process however that
// ends, a SIGKILL included.
//
// Holding it, a run also clears what runs before it left when they were
// killed part way through a write: the new files a write makes beside its
// target and then renames (".velmor-PID-N.tmp", and the battle program's
// "passback.tmp.new"), but only those whose process is gone.

#include <filesystem>
#include <stdexcept>

namespace velmor::machine {

struct DriveInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes the lock on the folder of drive C: (or, for a drive whose files go
// to the player's overlay, on the overlay's copy of it: RunFolderOf) for the
// rest of the process, and removes stale scratch files from that folder and
// the folders just beneath it. Call it after SetDriveOverlay. Throws DriveInUse, with a one-line
// message naming the drive, when another run holds it. A drive folder that is not there yet is not
// locked (nothing on it can be shared).
void ClaimDrive(const std::filesystem::path& driveC);

}  // namespace velmor::machine
