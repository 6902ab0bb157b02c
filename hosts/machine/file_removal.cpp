// Removing a file of drive C:. The name is resolved as every other name is,
// so a link that leaves the drive is "Path not found"; a link on the drive
// is removed itself, not what it leads to. The removal goes through the
// folder the machine holds open on the drive, as every write does, so a
// drive folder swapped for a link meanwhile loses nothing elsewhere. In a
// folder the game may not write to, the overlay's copy goes (drive.h).

#include "game/host/host.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"

namespace velmor {

void RemoveFileIfPresent(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  const machine::ResolvedFile resolved = machine::ResolveFile(path);
  drive::Remove(resolved.folder, resolved.Entry(), path.parts.back());
}

}  // namespace velmor
