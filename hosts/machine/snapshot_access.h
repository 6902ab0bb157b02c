#pragma once
// What a snapshot of the whole machine (hosts/snapshot) needs to see and set
// of the machine's own record, without reaching into machine_state.h.

#include <cstdint>
#include <filesystem>
#include <optional>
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

// The Linux folder of drive C:'s current directory (the game directory while
// the game runs).
std::filesystem::path CurrentFolderLinuxPath();

// The whole file a DOS name leads to, as OpenFile reads it (the overlay's
// copy first, see drive_overlay.h), or nothing when there is no such file.
// Raises the host's errors.
std::optional<std::vector<std::uint8_t>> LoadExistingFile(std::string_view dosName);

// The Linux file OpenFile reads a DOS name from (the overlay's copy first),
// nothing when there is none. Raises the host's errors.
std::optional<std::string> FileToRead(std::string_view dosName);

// Removes the file a DOS name names, as the game's own removal does (in the
// overlay, hiding the drive's copy, when the folder is overlaid). Raises the
// host's errors.
void RemoveFile(std::string_view dosName);

// The Linux file a write of the DOS name replaces, as OpenFile writes it (in
// the overlay when the folder is overlaid). Raises the host's errors.
std::string FileForWriting(std::string_view dosName);

// True while a program started through RunCommand (the battle program) is
// running on this machine.
bool ChildProgramRunning();

// Counts a child program as running for as long as it lives.
class ChildProgramScope {
 public:
  ChildProgramScope();
  ~ChildProgramScope();
  ChildProgramScope(const ChildProgramScope&) = delete;
  ChildProgramScope& operator=(const ChildProgramScope&) = delete;
};

}  // namespace velmor::machine
