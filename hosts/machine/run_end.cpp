#include "hosts/machine/run_end.h"

#include <new>

#include "hosts/machine/machine.h"

namespace velmor::machine {

RunOutcome RunUntilEnd(const std::function<void()>& procedures) {
  try {
    procedures();
  } catch (const ProgramEnded&) {
  } catch (const StopRequested&) {
    // A closed window or a signal: the program ends as it was asked to.
  } catch (const KeysExhausted&) {
    return RunOutcome{RunEnd::Keys, std::nullopt};
  } catch (const HostError& failure) {
    return RunOutcome{RunEnd::Error, failure.error};
  } catch (const std::bad_alloc&) {
    // Wherever memory ran out (a huge file, a long text), the game hears
    // it as DOS programs did: "Out of memory".
    return RunOutcome{RunEnd::Error, DosError::OutOfMemory};
  }
  return RunOutcome{RunEnd::Program, std::nullopt};
}

RunOutcome CloseRunFiles(RunOutcome outcome) {
  try {
    CloseAllFiles();
  } catch (const HostError& failure) {
    if (!outcome.error) outcome = RunOutcome{RunEnd::Error, failure.error};
  }
  return outcome;
}

int ExitStatus(const RunOutcome& outcome) { return outcome.end == RunEnd::Error ? 1 : 0; }

}  // namespace velmor::machine
