// Running out of memory is reported, never an abort: a key script that never
// ends is refused at a bound before it fills memory, and a file too large
// for the memory the run may have stops the game with the host's "Out of
// memory" report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizer_build.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

void SmallWorld(FixtureWorld& world) { world.GrassField().Write(); }

struct EndlessScript {
  const char* name;
  std::vector<std::string> keysArgs;  // after --keys
  std::string input;                  // standard input
  const char* said;                   // in the one line of the usage error
};

TEST(EndlessKeyScript, IsAUsageErrorAtItsBound) {
  FixtureWorld world;
  SmallWorld(world);
  const std::string longScript(5 * 1024 * 1024, ' ');
  // A plain file is read into room of its own size, anything else into
  // room that grows: one byte past the bound is refused either way.
  std::ofstream(world.Root() / "long.keys") << std::string(4 * 1024 * 1024 + 1, ' ');
  for (const EndlessScript& c :
       {EndlessScript{"DevZero", {"/dev/zero"}, "", "key script /dev/zero is larger than 4 MiB"},
        EndlessScript{"StandardInput",
                      {"-"},
                      longScript,
                      "key script on standard input is larger than 4 MiB"},
        EndlessScript{"PlainFile", {"long.keys"}, "", "is larger than 4 MiB"}}) {
    std::vector<std::string> args = {"--headless", "--keys"};
    args.insert(args.end(), c.keysArgs.begin(), c.keysArgs.end());
    args.insert(args.end(), {"--drive-c", world.Drive().string()});
    const RunResult run = RunProgram(args, c.input, world.Root());
    EXPECT_EQ(run.exitStatus, 2) << c.name << run.Describe();
    EXPECT_NE(run.LastErrorLine().find(c.said), std::string::npos) << c.name << run.Describe();
  }
}

TEST(EndlessKeyScript, OneAtItsBoundIsPlayed) {
  FixtureWorld world;
  SmallWorld(world);
  const std::string script = std::string(4 * 1024 * 1024 - 6, ' ') + "right\n";
  std::ofstream(world.Root() / "bound.keys") << script;
  for (const auto& [keys, input] : {std::pair<std::string, std::string>{"bound.keys", ""},
                                    std::pair<std::string, std::string>{"-", script}}) {
    const RunResult run = RunProgram(
        {"--headless", "--keys", keys, "--drive-c", world.Drive().string()}, input, world.Root());
    EXPECT_EQ(run.exitStatus, 0) << keys << run.Describe();
  }
}

// A 60 MB map under an address space of 60 MB: its bytes cannot be had.
TEST(FileLargerThanTheMemory, StopsWithTheHostsOutOfMemoryReport) {
  if (BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "the sanitizer's own allocator ends the run on a failed allocation";
  }
  FixtureWorld world;
  SmallWorld(world);
  fs::resize_file(world.GameDir() / "maps" / "frst1.map", 60u * 1024 * 1024);
  Confinement small;
  small.addressSpaceKiB = 60 * 1024;
  const RunResult run = RunHeadlessConfined(world, "esc", small);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;

  EXPECT_EQ(run.signal, 0) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Out of memory") << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.dump->at("error"), "Out of memory");
}

// A walk.dat of 20 MB of NUL bytes is one field of the table; the run keeps
// it and its dump (120 MB of "\u0000") within a few times the file's size,
// as the dump is written into its file as it is made, not built in memory.
TEST(HugeField, IsPlayedAndDumpedWithinAFewTimesItsSize) {
  if (BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "the sanitizer's own allocator ends the run on a failed allocation";
  }
  FixtureWorld world;
  world.GrassField().Write();
  fs::resize_file(world.GameDir() / "walk.dat", 20u * 1000 * 1000);
  Confinement limited;
  limited.addressSpaceKiB = 120 * 1024;
  limited.loadDump = false;  // far too large to be loaded by the test
  const RunResult run = RunHeadlessConfined(world, "esc", limited);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  std::error_code error;
  EXPECT_GT(fs::file_size(run.folder / "state.json", error), 6u * 20 * 1000 * 1000);
}

// A walk.dat of one 30 MB field fits, but its dump, where every byte of the
// field takes two in UTF-8, does not: the run says so in one line and leaves
// no dump. (The game needs some 70 MB here, the dump some 150 MB.)
TEST(DumpLargerThanTheMemory, IsReportedAndNotWritten) {
  if (BuiltWithAddressSanitizer()) {
    GTEST_SKIP() << "the sanitizer's own allocator ends the run on a failed allocation";
  }
  FixtureWorld world;
  world.GrassField();
  world.RawFile("walk.dat", std::string(30u * 1024 * 1024, '\xff')).Write();
  Confinement small;
  small.addressSpaceKiB = 100 * 1024;
  const RunResult run = RunHeadlessConfined(world, "esc", small);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;

  EXPECT_EQ(run.signal, 0) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_NE(run.LastErrorLine().find("state.json: out of memory for the state dump; not written"),
            std::string::npos)
      << run.Describe();
  EXPECT_FALSE(fs::exists(run.folder / "state.json"));
}

}  // namespace
}  // namespace velmor::test
