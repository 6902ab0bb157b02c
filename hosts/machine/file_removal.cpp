// Removing a file of drive C:. The name is resolved as every other name is,
// so a link that leaves the drive is "Path not found"; a link on the drive
// is removed itself, not what it leads to. In a folder the game may not
// write to, the overlay's copy goes (drive_overlay.h).

#include <errno.h>
#include <unistd.h>

#include "game/host/host.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive_overlay.h"
#include "hosts/machine/host_errors.h"

namespace velmor {

void RemoveFileIfPresent(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  const machine::ResolvedFile resolved = machine::ResolveFile(path);
  if (machine::RemoveFromOverlay(resolved.folder, path.parts.back())) return;
  if (!resolved.found) return;
  if (unlink(resolved.hostPath.c_str()) != 0 && errno != ENOENT) {
    machine::RaiseErrno(errno == EISDIR ? EACCES : errno);
  }
}

}  // namespace velmor
