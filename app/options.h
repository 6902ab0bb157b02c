#pragma once
// The velmor command line:
//
//   velmor --headless --keys FILE [--drive-c DIR] [--clock SECONDS]
//          [--dump-state FILE] [--screenshot FILE]
//   velmor [--drive-c DIR] [--scale N] [--scaling sharp|nearest] [--fullscreen]
//          [--record FILE] [--new | --resume] [--dump-state FILE] [--screenshot FILE]
//
// --keys and --clock are headless options, --scale, --scaling, --fullscreen,
// --record, --new and --resume window options (the first three take precedence
// over the player's settings file); mixing them up is a usage error rather than
// something silently ignored. Paths come back absolute, taken from the folder the program was
// started in, so nothing the run does to its current folder moves them.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "hosts/machine/machine.h"

namespace velmor {

struct Options {
  bool headless = false;
  // The key script; "-" for standard input.
  std::string keys;
  std::optional<std::filesystem::path> driveC;
  double clock = machine::Frontend::kMorningClock;  // seconds since midnight
  std::optional<std::filesystem::path> dumpState;
  std::optional<std::filesystem::path> screenshot;
  std::optional<int> scale;
  std::optional<std::string> scaling;  // "sharp" or "nearest"
  bool fullscreen = false;
  // The window session as a key script.
  std::optional<std::filesystem::path> record;
  // Go on from the newest snapshot of the world (the default), or a new
  // game (--new, and always with --record, whose replay starts anew).
  bool resume = true;
};

// One line, without the program name, that says what is wrong.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Nothing when --help or --version asked only for text, which is then
// `shown`. Throws UsageError. Read by hand rather than by an option library:
// the ones at hand bring iostreams, whose start-up alone would be a tenth of
// a headless run's memory.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& shown);

}  // namespace velmor
