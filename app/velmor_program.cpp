#include "app/velmor_program.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/bundled_world.h"
#include "app/game_run.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "app/window_frontend.h"
#include "app/window_program.h"
#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "hosts/headless/headless_frontend.h"
#include "hosts/headless/key_script.h"
#include "hosts/headless/screenshot.h"

namespace velmor {
namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;
// A window run stopped by SIGINT or SIGTERM ends cleanly, files written, with
// the status a shell gives a program that signal ended: 128 + the signal.
constexpr int kSignalStatusBase = 128;

int Fail(int status, const std::string& message) {
  std::cerr << "velmor: " << message << std::endl;
  return status;
}

std::string ReadKeyScriptText(const std::string& name) {
  if (name == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    return text.str();
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (!std::filesystem::exists(status)) {
    throw UsageError("key script " + name + " does not exist");
  }
  if (std::filesystem::is_directory(status)) {
    throw UsageError("key script " + name + " is a folder, not a file");
  }
  std::ifstream file(name, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file && !file.eof()) throw UsageError("key script " + name + " cannot be read");
  return text;
}

machine::KeyScript LoadKeyScript(const std::string& name) {
  try {
    return machine::ParseKeyScript(ReadKeyScriptText(name));
  } catch (const machine::KeyScriptError& error) {
    throw UsageError((name == "-" ? std::string("standard input") : name) + ": " + error.what());
  }
}

std::filesystem::path DriveC(const Options& options) {
  if (options.driveC) return *options.driveC;
  if (std::optional<std::filesystem::path> bundled = FindBundledDrive()) return *bundled;
  throw UsageError(
      "the bundled world is missing (no drive_c beside the program or in "
      "../share/velmor); name one with --drive-c DIR");
}

struct FinishedRun {
  RunOutcome outcome;
  double clock = 0;
};

FinishedRun PlayHeadless(const Options& options, const machine::MachineConfig& config,
                         machine::KeyScript script) {
  machine::HeadlessFrontend frontend(std::move(script), options.clock,
                                     std::filesystem::current_path());
  const RunOutcome outcome = PlayGame(config, frontend);
  return FinishedRun{outcome, frontend.ClockNow()};
}

// The files --dump-state and --screenshot ask for, written after the game's
// own files are closed.
void LeaveRunFiles(const Options& options, const FinishedRun& run) {
  if (options.dumpState) {
    WriteStateDump(*options.dumpState,
                   StateDump(run.outcome, run.clock, machine::Screen().palette, state));
  }
  if (options.screenshot) machine::WriteScreenshot(*options.screenshot);
}

}  // namespace

int RunVelmor(int argc, char** argv) {
  Options options;
  machine::MachineConfig config;
  machine::KeyScript script;
  try {
    std::optional<Options> parsed = ParseOptions(argc, argv, std::cout);
    if (!parsed) return 0;
    options = std::move(*parsed);
    if (options.headless) script = LoadKeyScript(options.keys);
    config.driveC = DriveC(options);
    machine::SetDriveOverlay(OverlayFor(config.driveC));
  } catch (const UsageError& error) {
    return Fail(kUsageStatus, error.what());
  }

  try {
    FinishedRun run;
    if (options.headless) {
      run = PlayHeadless(options, config, std::move(script));
    } else {
      std::string why;
#ifdef VELMOR_WINDOW_PROGRAM
      why = BecomeWindowProgram(argv);
      return Fail(kFailureStatus, "no window can be opened (" + why + ")");
#endif
      std::unique_ptr<machine::Frontend> window = OpenWindowFrontend(options, why);
      if (!window) {
        return Fail(kFailureStatus,
                    "no window can be opened (" + why + "); run with --headless --keys FILE");
      }
      run.outcome = PlayGame(config, *window);
      run.clock = window->ClockNow();
    }
    LeaveRunFiles(options, run);
    if (const int stopSignal = WindowStopSignal(); stopSignal != 0) {
      return kSignalStatusBase + stopSignal;
    }
    return ExitStatus(run.outcome);
  } catch (const HostError& failure) {
    // An error outside the game's own run (while the report was shown).
    return Fail(kFailureStatus, std::string(ErrorText(failure.error)));
  } catch (const std::exception& failure) {
    // The host's own failures (a shot= file that cannot be written, a window
    // that cannot be made) rather than the game's: no error report for them.
    return Fail(kFailureStatus, failure.what());
  }
}

}  // namespace velmor
