// The machine's state record and its power-on state.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "hosts/machine/file_size_signal.h"
#include "hosts/machine/linux_paths.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

MachineRecord machineRecord;

}  // namespace

MachineRecord& Machine() { return machineRecord; }

const std::string& DriveRoot() {
  // An open descriptor marks the cached root as settled; while it is -1, each call resolves the
  // folder afresh.
  if (machineRecord.driveRootFd >= 0) return machineRecord.driveRoot;
  // Not reached yet: the plain absolute form stands in, so that every name
  // on a missing drive is simply not found.
  std::string absolute =
      std::filesystem::absolute(machineRecord.driveC).lexically_normal().string();
  std::optional<std::string> real = RealPath(absolute);
  // Apart from "/" itself, only the fallback can end in a slash: "/srv/c/" becomes "/srv/c" below,
  // and a lone "/" is kept.
  std::string root = real.value_or(absolute);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  machineRecord.driveRoot = std::move(root);
  // If this open fails, driveRootFd stays -1 and the next call tries again.
  if (real) {
    machineRecord.driveRootFd =
        open(machineRecord.driveRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return machineRecord.driveRoot;
}

Frontend& TheFrontend() { return *machineRecord.frontend; }

void ScreenWasChanged() {
  // The pointer is null until StartMachineOnScreen has set it.
  if (machineRecord.frontend != nullptr) machineRecord.frontend->ScreenChanged();
}

void StartMachineOnScreen(const MachineConfig& config, Frontend& frontend) {
  // Must come before the record is replaced: the fresh one holds -1, and the old descriptor would
  // leak.
  if (machineRecord.driveRootFd >= 0) close(machineRecord.driveRootFd);
  machineRecord = MachineRecord{};
  machineRecord.frontend = &frontend;
  machineRecord.driveC = config.driveC;
  IgnoreFileSizeSignal();
  // Called for its effect on the record; it needs driveC, set above.
  DriveRoot();
  Reseed(0.0);
}

void StartMachine(const MachineConfig& config, Frontend& frontend) {
  StartMachineOnScreen(config, frontend);
  ResetScreen();
}

const ScreenState& Screen() { return SharedScreen(); }

const MachineStats& Stats() { return machineRecord.stats; }

}  // namespace velmor::machine
