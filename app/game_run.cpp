#include "app/game_run.h"

#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/machine/error_line.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/run_end.h"

namespace velmor {
namespace {

void ReportError(DosError error) {
  machine::WriteErrorLine(ErrorText(error));
  // The report waits for one key; a key script that has run out or a closed
  // window ends that wait as it would have ended the run. A failure of the
  // report itself is the host's, outside the game's run.
  const RunOutcome report = machine::RunUntilEnd([error] { machine::ShowErrorReport(error); });
  if (report.error) RaiseError(*report.error);
}

}  // namespace

RunOutcome PlayGame(const machine::MachineConfig& config, machine::Frontend& frontend) {
  for (;;) {
    // Every run starts as a fresh program would: the web page plays run
    // after run in one process, and a tile list or hero left from the run
    // before would be taken for this world's.
    ResetGameState();
    machine::StartMachine(config, frontend);
    try {
      const RunOutcome played = machine::RunUntilEnd([] { Main(); });
      frontend.RunEnded();
      if (played.error) ReportError(*played.error);
      const RunOutcome outcome = machine::CloseRunFiles(played);
      if (outcome.error && !played.error) machine::WriteErrorLine(ErrorText(*outcome.error));
      return outcome;
    } catch (const machine::RestartRequested&) {
      // The world's files as they are now, from start-up on; the front end
      // puts its game back. What the run left open is closed first.
      const RunOutcome left = machine::CloseRunFiles(RunOutcome{});
      if (left.error) {
        machine::WriteErrorLine(ErrorText(*left.error));
        return left;
      }
    }
  }
}

}  // namespace velmor
