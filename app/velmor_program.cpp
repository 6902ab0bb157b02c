#include "app/velmor_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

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
#include "hosts/machine/error_line.h"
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
  machine::WriteErrorLine("velmor: " + message);
  return status;
}

// Far more than any recorded session needs (a key and its wait take some
// 15 bytes), and small enough that its tokens fit in memory on any machine:
// a script that never ends (/dev/zero, a pipe that keeps talking) is refused
// at this size instead of being read until memory runs out.
constexpr std::size_t kMaxKeyScriptBytes = 4u * 1024 * 1024;

// At most kMaxKeyScriptBytes from `fd`, read straight into the text; a
// UsageError past that. A plain file is read into room of its own size (and
// a byte more, to see it grown), anything else into room that doubles.
std::string ReadBounded(int fd, const std::string& shownName) {
  struct stat status {};
  const bool plain = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  std::string text;
  if (plain) text.resize(std::min<std::size_t>(status.st_size, kMaxKeyScriptBytes) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == text.size()) {
      if (filled > kMaxKeyScriptBytes) {
        throw UsageError("key script " + shownName + " is larger than " +
                         std::to_string(kMaxKeyScriptBytes / (1024 * 1024)) + " MiB");
      }
      text.resize(std::min(std::max<std::size_t>(2 * text.size(), 4096), kMaxKeyScriptBytes + 1));
    }
    const ssize_t got = read(fd, text.data() + filled, text.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw UsageError("key script " + shownName + " cannot be read");
    }
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  // The run holds the text to its end: no room left over from the doubling.
  if (!plain) text.shrink_to_fit();
  return text;
}

std::string ReadKeyScriptText(const std::string& name) {
  if (name == "-") return ReadBounded(STDIN_FILENO, "on standard input");
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) {
    throw UsageError("key script " + name + " does not exist");
  }
  if (S_ISDIR(status.st_mode)) throw UsageError("key script " + name + " is a folder, not a file");
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw UsageError("key script " + name + " cannot be read");
  try {
    std::string text = ReadBounded(fd, name);
    close(fd);
    return text;
  } catch (...) {
    close(fd);
    throw;
  }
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
    std::string shown;
    std::optional<Options> parsed = ParseOptions(argc, argv, shown);
    if (!parsed) {
      std::fwrite(shown.data(), 1, shown.size(), stdout);
      return 0;
    }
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
