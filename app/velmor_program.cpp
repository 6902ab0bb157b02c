#include "app/velmor_program.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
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
#include "hosts/machine/drive.h"
#include "hosts/machine/run_end.h"
#include "hosts/run_files/key_script.h"
#include "hosts/run_files/screenshot.h"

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

// Far more than any recorded session needs (a key and its wait take some
// 15 bytes), and small enough that its tokens fit in memory on any machine:
// a script that never ends (/dev/zero, a pipe that keeps talking) is refused
// at this size instead of being read until memory runs out.
constexpr std::size_t kMaxKeyScriptBytes = 4u * 1024 * 1024;

// At most kMaxKeyScriptBytes from `in`; a UsageError past that.
std::string ReadBounded(std::istream& in, const std::string& shownName) {
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxKeyScriptBytes) {
      throw UsageError("key script " + shownName + " is larger than " +
                       std::to_string(kMaxKeyScriptBytes / (1024 * 1024)) + " MiB");
    }
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

std::string ReadKeyScriptText(const std::string& name) {
  if (name == "-") return ReadBounded(std::cin, "on standard input");
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (!std::filesystem::exists(status)) {
    throw UsageError("key script " + name + " does not exist");
  }
  if (std::filesystem::is_directory(status)) {
    throw UsageError("key script " + name + " is a folder, not a file");
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) throw UsageError("key script " + name + " cannot be read");
  std::string text = ReadBounded(file, name);
  if (file.bad()) throw UsageError("key script " + name + " cannot be read");
  return text;
}

run_files::KeyScript LoadKeyScript(const std::string& name) {
  try {
    return run_files::ParseKeyScript(ReadKeyScriptText(name));
  } catch (const run_files::KeyScriptError& error) {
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
                         run_files::KeyScript script) {
  headless::HeadlessFrontend frontend(std::move(script), options.clock,
                                      std::filesystem::current_path());
  const RunOutcome outcome = PlayGame(config, frontend);
  return FinishedRun{outcome, frontend.ClockNow()};
}

// The files --dump-state and --screenshot ask for, written after the game's
// own files are closed.
void LeaveRunFiles(const Options& options, const FinishedRun& run) {
  if (options.dumpState) {
    try {
      WriteStateDump(*options.dumpState,
                     StateDump(run.outcome, run.clock, machine::Screen().palette, state));
    } catch (const std::bad_alloc&) {
      throw std::runtime_error(options.dumpState->string() +
                               ": out of memory for the state dump; not written");
    }
  }
  if (options.screenshot) run_files::WriteScreenshot(*options.screenshot);
}

}  // namespace

int RunVelmor(int argc, char** argv) {
  Options options;
  machine::MachineConfig config;
  run_files::KeyScript script;
  try {
    std::optional<Options> parsed = ParseOptions(argc, argv, std::cout);
    if (!parsed) return 0;
    options = std::move(*parsed);
    if (options.headless) script = LoadKeyScript(options.keys);
    config.driveC = DriveC(options);
    drive::SetOverlay(OverlayFor(config.driveC));
  } catch (const UsageError& error) {
    return Fail(kUsageStatus, error.what());
  } catch (const std::bad_alloc&) {
    return Fail(kFailureStatus, "out of memory while reading the key script");
  }

  try {
    drive::ClaimDrive(config.driveC);
    FinishedRun run;
    if (options.headless) {
      run = PlayHeadless(options, config, std::move(script));
    } else {
      std::string why;
#ifdef VELMOR_WINDOW_PROGRAM
      why = BecomeWindowProgram(argv);
      return Fail(kFailureStatus, "no window can be opened (" + why + ")");
#endif
      std::unique_ptr<machine::Frontend> window = OpenWindowFrontend(options, config.driveC, why);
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
    return machine::ExitStatus(run.outcome);
  } catch (const HostError& failure) {
    // An error outside the game's own run (while the report was shown).
    return Fail(kFailureStatus, std::string(ErrorText(failure.error)));
  } catch (const std::bad_alloc&) {
    // Outside the game's run (a screen shot, say): the host's words for it.
    return Fail(kFailureStatus, std::string(ErrorText(DosError::OutOfMemory)));
  } catch (const std::exception& failure) {
    // The front ends' own failures (a shot= file that cannot be written, a window
    // that cannot be made) rather than the game's: no error report for them.
    return Fail(kFailureStatus, failure.what());
  }
}

}  // namespace velmor
