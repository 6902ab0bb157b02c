#include "app/game_run.h"

#include <iostream>
#include <new>

#include "game/host/dos_error.h"
#include "game/shell/main_program.h"

namespace velmor {
namespace {

RunOutcome PlayMain() {
  try {
    Main();
  } catch (const ProgramEnded&) {
  } catch (const machine::StopRequested&) {
    // Closing the window is the player's way of ending the program.
  } catch (const machine::KeysExhausted&) {
    return RunOutcome{RunEnd::Keys, std::nullopt};
  } catch (const HostError& failure) {
    return RunOutcome{RunEnd::Error, failure.error};
  } catch (const std::bad_alloc&) {
    // Wherever the host ran out (a huge file, a long text), the game hears
    // it as DOS programs did: "Out of memory".
    return RunOutcome{RunEnd::Error, DosError::OutOfMemory};
  }
  // Main() is not meant to return; if it does, the program has ended itself.
  return RunOutcome{RunEnd::Program, std::nullopt};
}

void ReportError(DosError error) {
  std::cerr << ErrorText(error) << std::endl;
  try {
    machine::ShowErrorReport(error);
  } catch (const machine::KeysExhausted&) {
  } catch (const machine::StopRequested&) {
  }
}

}  // namespace

RunOutcome PlayGame(const machine::MachineConfig& config, machine::Frontend& frontend) {
  machine::StartMachine(config, frontend);
  RunOutcome outcome = PlayMain();
  if (outcome.error) ReportError(*outcome.error);
  try {
    machine::CloseAllFiles();
  } catch (const HostError& failure) {
    // Writing out what a file still held can fail too (a full disk); that
    // is the run's error unless it has one already.
    if (!outcome.error) {
      outcome = RunOutcome{RunEnd::Error, failure.error};
      std::cerr << ErrorText(failure.error) << std::endl;
    }
  }
  return outcome;
}

int ExitStatus(const RunOutcome& outcome) { return outcome.end == RunEnd::Error ? 1 : 0; }

}  // namespace velmor
