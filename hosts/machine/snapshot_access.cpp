/*
 * Passes reads and writes of the random state, screen, open files and current folder on to the
 * machine's own record, and keeps two counts of child programs. A ChildProgramScope raises both
 * counts when built and lowers only the running one when destroyed, so the started count never
 * falls.
 */
#include "hosts/machine/snapshot_access.h"

#include <algorithm>

#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

int childProgramsRunning = 0;
std::uint64_t childProgramsStarted = 0;

}  // namespace

std::uint64_t RandomGeneratorState() { return Machine().randomState; }

void SetRandomGeneratorState(std::uint64_t value) { Machine().randomState = value; }

ScreenState& ScreenForRestore() { return SharedScreen(); }

void ScreenRestored() { ScreenWasChanged(); }

bool AnyFileOpen() {
  const auto& files = Machine().files;
  return std::any_of(files.begin(), files.end(), [](const auto& file) { return file.has_value(); });
}

const std::vector<std::string>& CurrentFolder() { return Machine().currentFolder; }

void PutBackFiles(std::span<const FileToPutBack> files) {
  // Every name is resolved before drive::ReplaceFiles gets the whole set in one call, so an error
  // raised while resolving comes before any file is replaced.
  std::vector<drive::Replacement> replacements;
  for (const FileToPutBack& file : files) {
    const DosPath path = ParseFileName(file.dosName);
    const ResolvedFile resolved = ResolveFile(path);
    replacements.push_back(
        {drive::TargetForWriting(resolved.folder, resolved.Entry(), path.parts.back()), file.bytes,
         file.writtenAt});
  }
  drive::ReplaceFiles(replacements);
}

bool ChildProgramRunning() { return childProgramsRunning > 0; }

std::uint64_t ChildProgramsStarted() { return childProgramsStarted; }

ChildProgramScope::ChildProgramScope() {
  ++childProgramsRunning;
  ++childProgramsStarted;
}

ChildProgramScope::~ChildProgramScope() { --childProgramsRunning; }

}  // namespace velmor::machine
