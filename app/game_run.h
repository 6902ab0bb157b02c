#pragma once
// One run of the game on a started machine, from Main() to the closing of
// its files, and how it ended.

#include "hosts/machine/machine.h"
#include "hosts/machine/run_end.h"

namespace velmor {

using machine::RunOutcome;

// Starts the machine on `frontend`, runs the game and closes every file the
// game left open. An error stops the game with the host's error report: its
// text goes to standard error as the last line the run writes there, and the
// report on the screen waits for one key.
// How the run ended is told by machine::RunUntilEnd (hosts/machine/run_end.h),
// its exit status by machine::ExitStatus.
RunOutcome PlayGame(const machine::MachineConfig& config, machine::Frontend& frontend);

}  // namespace velmor
