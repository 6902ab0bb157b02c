// Removing a file of drive C:. The name is resolved as every other name is,
// so a link that leaves the drive is "Path not found"; a link on the drive
// is removed itself, not what it leads to. The removal goes through the
// folder the machine holds open on the drive, as every write does, so a
// drive folder swapped for a link meanwhile loses nothing elsewhere. In a
// folder the game may not write to, the overlay's copy goes
// (drive_overlay.h).

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "game/host/host.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive_overlay.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/linux_file_io.h"

namespace velmor {

void RemoveFileIfPresent(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  const machine::ResolvedFile resolved = machine::ResolveFile(path);
  if (machine::RemoveFromOverlay(resolved.folder, path.parts.back())) return;
  if (!resolved.found) return;
  const machine::FileDescriptor folder(
      machine::OpenOnDrive(resolved.folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    if (errno == EXDEV) RaiseError(DosError::PathNotFound);
    machine::RaiseErrno(errno);
  }
  if (unlinkat(folder.Get(), resolved.name.c_str(), 0) != 0 && errno != ENOENT) {
    machine::RaiseErrno(errno == EISDIR ? EACCES : errno);
  }
}

}  // namespace velmor
