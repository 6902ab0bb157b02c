#pragma once
// A headless run of the real program under limits set on its process alone,
// for the faults a test cannot otherwise bring about without touching the
// machine: a disk that fills up, a file that even root may not read.
//
//   Confinement full;
//   full.fileSizeBlocks = 1;  // no file over 512 bytes can be written
//   full.leaveDump = false;   // the dump and screen shot would not fit either
//   RunResult run = RunHeadlessConfined(world, "m esc", full);
//   EXPECT_EQ(run.LastErrorLine(), "Disk full");

#include <string_view>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {

struct Confinement {
  // The largest file the program may write, in blocks of 512 bytes (the
  // shell's ulimit -f), with SIGXFSZ ignored so that a write past it fails
  // with EFBIG as a write to a full disk fails with ENOSPC. 0: no limit.
  long fileSizeBlocks = 0;
  // Leaves SIGXFSZ as a shell leaves it (ending the process), so that it is
  // the program's own business not to die of the limit.
  bool fileSizeSignalAsInherited = false;
  // Runs a program started by root without the capabilities that let root
  // read and write past a file's permissions, so that chmod 000 holds for it.
  bool withoutPermissionOverride = false;
  // The most memory the program may map, in KiB (the shell's ulimit -v), so
  // that a large enough file runs it out of memory. 0: no limit. Not for
  // the sanitizer build, whose shadow memory needs far more address space.
  long addressSpaceKiB = 0;
  // The most file descriptors the program may hold at once (the shell's
  // ulimit -n). 0: no limit.
  long openFiles = 0;
  // --dump-state and --screenshot, loaded into the result afterwards.
  bool leaveDump = true;
  // False: the dump is written but not read back (one too large to load).
  bool loadDump = true;
};

// The program's exit status when the confinement could not be set up (the
// reason is on its standard error); a test then skips.
inline constexpr int kConfinementFailed = 125;

// velmor --headless --keys <script> --drive-c <world's drive>, started in a
// fresh folder beside the drive as RunHeadless does, under `limits`.
RunResult RunHeadlessConfined(const FixtureWorld& world, std::string_view keys,
                              const Confinement& limits);

}  // namespace velmor::test
