#pragma once
// What a snapshot of the whole machine (hosts/snapshot) needs to see and set
// of the machine's own record, without reaching into machine_state.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/machine/machine.h"

namespace velmor::machine {

// The random generator's whole state.
std::uint64_t RandomGeneratorState();
void SetRandomGeneratorState(std::uint64_t value);

// The screen record itself, for a restore; call ScreenRestored() afterwards
// so the front end shows it.
ScreenState& ScreenForRestore();
void ScreenRestored();

// True while the game has a file open: a snapshot could not give it back.
bool AnyFileOpen();

// Drive C:'s current directory (the game directory while the game runs), as
// the Linux names of its folders below the root.
const std::vector<std::string>& CurrentFolder();

// The whole file a DOS name leads to, as OpenFile reads it (the overlay's
// copy first, see drive.h), or nothing when there is no such file.
// Raises the host's errors.
std::optional<std::vector<std::uint8_t>> LoadExistingFile(std::string_view dosName);

// A file of the drive as a snapshot gives it back: its bytes (nothing: the
// file is to be absent) and when it was written (nanoseconds since 1970).
struct FileToPutBack {
  std::string dosName;
  std::optional<std::vector<std::uint8_t>> bytes;
  std::optional<std::int64_t> writtenAt;
};

// Puts the files back as one: every new file is written first, and only
// when all are there are they renamed into place and the absent ones
// removed, where the game's own writes and removals would go (the overlay
// for an overlaid folder). Raises the host's errors, having changed nothing
// when writing fails.
void PutBackFiles(std::span<const FileToPutBack> files);

// True while a program started through RunCommand (the battle program) is
// running on this machine.
bool ChildProgramRunning();

// How many programs started through RunCommand this machine has run: a
// front end that keeps what a program may have written (the battle
// program's record) reads it again when this has changed.
std::uint64_t ChildProgramsStarted();

// Counts a child program as running for as long as it lives.
class ChildProgramScope {
 public:
  ChildProgramScope();
  ~ChildProgramScope();
  ChildProgramScope(const ChildProgramScope&) = delete;
  ChildProgramScope& operator=(const ChildProgramScope&) = delete;
};

}  // namespace velmor::machine
