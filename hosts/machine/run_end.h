#pragma once
// How a run of the game's procedures ends. The program, the tools' game
// session, the fuzz targets and the benchmarks all run the game through
// RunUntilEnd, so that the list of what may end a run, and what each way of
// ending means, is written once:
//
//   what unwinds to the run's outermost frame   end      error
//   ProgramEnded (EndProgram)                   Program  -
//   StopRequested (window closed, a signal)     Program  -
//   KeysExhausted (a key script ran out)        Keys     -
//   HostError (the host's error report)         Error    its DosError
//   std::bad_alloc (memory ran out)             Error    OutOfMemory
//
// Anything else is no way for the game to end and goes on unwinding.

#include <functional>
#include <optional>

#include "game/host/dos_error.h"

namespace velmor::machine {

enum class RunEnd { Program, Keys, Error };

struct RunOutcome {
  RunEnd end = RunEnd::Program;
  std::optional<DosError> error;  // set when end is Error
};

// Runs `procedures` and says how they ended, by the table above; procedures
// that simply return have ended as the program does.
RunOutcome RunUntilEnd(const std::function<void()>& procedures);

// Closes every file the run left open. Writing out what a file still held
// can fail (a full disk); that failure becomes the run's error unless it has
// one already.
RunOutcome CloseRunFiles(RunOutcome outcome);

// The program's exit status: 0 when the program or the key script ended the
// run, 1 after an error.
int ExitStatus(const RunOutcome& outcome);

}  // namespace velmor::machine
