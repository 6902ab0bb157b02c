// What the machine lends the program service (program_service.h): its
// current directory through the held drive folder, and a machine of its own
// for a program that runs in this process.

#include <fcntl.h>

#include <filesystem>
#include <utility>

#include "hosts/machine/drive.h"
#include "hosts/machine/machine_state.h"
#include "hosts/machine/program_service.h"

namespace velmor::machine {

int OpenCurrentFolder(int flags) {
  return drive::Open(Machine().currentFolder, flags | O_DIRECTORY);
}

struct MachineSetAside::Kept {
  MachineRecord record;
  std::filesystem::path drive;
};

MachineSetAside::MachineSetAside()
    : kept_(new Kept{std::exchange(Machine(), MachineRecord{}), drive::MountedFolder()}) {}

MachineSetAside::~MachineSetAside() {
  try {
    CloseAllFiles();
  } catch (const HostError&) {
    // The program's own files: its failure to write them is its own.
  }
  Machine() = std::move(kept_->record);
  drive::Mount(kept_->drive);
}

}  // namespace velmor::machine
