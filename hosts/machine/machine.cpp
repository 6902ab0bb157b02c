// The machine's state record and its power-on state.

#include "hosts/machine/drive.h"
#include "hosts/machine/file_size_signal.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

// MachineSetAside swaps this object's contents in place, so a reference from Machine() stays valid
// while the machine behind it changes.
MachineRecord machineRecord;

}  // namespace

MachineRecord& Machine() { return machineRecord; }

// Needs a started machine: the pointer is null until StartMachineOnScreen sets it.
Frontend& TheFrontend() { return *machineRecord.frontend; }

void ScreenWasChanged() {
  if (machineRecord.frontend != nullptr) machineRecord.frontend->ScreenChanged();
}

void StartMachineOnScreen(const MachineConfig& config, Frontend& frontend) {
  // Must come first, as it wipes the front end and random state set below; the emptied
  // currentFolder means C:\.
  machineRecord = MachineRecord{};
  machineRecord.frontend = &frontend;
  IgnoreFileSizeSignal();
  drive::Mount(config.driveC);
  Reseed(0.0);
}

void StartMachine(const MachineConfig& config, Frontend& frontend) {
  StartMachineOnScreen(config, frontend);
  // Kept out of StartMachineOnScreen because an attached program draws on its parent's picture.
  ResetScreen();
}

const ScreenState& Screen() { return SharedScreen(); }

const MachineStats& Stats() { return machineRecord.stats; }

}  // namespace velmor::machine
