#pragma once
// How a failed Linux call (an errno value) shows up to the game.

#include "game/host/dos_error.h"

namespace velmor::machine {

// The DOS error for a failed Linux call on a file or folder that exists as
// far as the caller knows; ENOENT is "File not found" here, a missing
// folder is the caller's to report as "Path not found".
DosError DosErrorForErrno(int error);

[[noreturn]] void RaiseErrno(int error);

}  // namespace velmor::machine
