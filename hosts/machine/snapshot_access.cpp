#include "hosts/machine/snapshot_access.h"

#include <algorithm>

#include "hosts/machine/dos_names.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

int childProgramsRunning = 0;

}  // namespace

std::uint64_t RandomGeneratorState() { return Machine().randomState; }

void SetRandomGeneratorState(std::uint64_t value) { Machine().randomState = value; }

ScreenState& ScreenForRestore() { return SharedScreen(); }

void ScreenRestored() { ScreenWasChanged(); }

bool AnyFileOpen() {
  const auto& files = Machine().files;
  return std::any_of(files.begin(), files.end(), [](const auto& file) { return file.has_value(); });
}

std::filesystem::path CurrentFolderHostPath() { return HostFolderPath(Machine().currentFolder); }

bool ChildProgramRunning() { return childProgramsRunning > 0; }

ChildProgramScope::ChildProgramScope() { ++childProgramsRunning; }

ChildProgramScope::~ChildProgramScope() { --childProgramsRunning; }

}  // namespace velmor::machine
