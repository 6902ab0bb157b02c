// How the tools hand a world to the game's procedures: a copy in a
// temporary folder of the files the game reads and no others, and messages
// that name the folder at fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fixture_world.h"
#include "tests/support/story_world.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// velmor-check with its temporary folder in `temporary` and no file over
// `blocks` of 512 bytes (SIGXFSZ ignored: a write past it fails like one to
// a full disk).
ToolResult CheckUnderLimit(const FixtureWorld& world, const fs::path& temporary, int blocks) {
  return RunToolProgram(
      "/bin/sh",
      {"-c",
       "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; TMPDIR=\"$1\" exec \"$2\" \"$3\"",
       "sh", temporary.string(), std::string(VELMOR_TOOLS_DIR) + "/velmor-check",
       world.Drive().string()});
}

class ToolSession : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeStoryWorld(world_);
    world_.Write();
    temporary_ = world_.Root() / "tmp";
    fs::create_directories(temporary_);
  }
  FixtureWorld world_;
  fs::path temporary_;
};

// Files the game never reads, however large, are not copied: under a limit
// that a copy of them would pass, the check runs as on the bare world.
TEST_F(ToolSession, CopiesOnlyTheFilesTheGameReads) {
  for (const char* junk : {"film.mkv", "tiles/notes.txt", ".git/objects/pack.bin"}) {
    fs::create_directories((world_.GameDir() / junk).parent_path());
    std::ofstream(world_.GameDir() / junk) << "x";
    fs::resize_file(world_.GameDir() / junk, 4u * 1024 * 1024);
  }
  const ToolResult run = CheckUnderLimit(world_, temporary_, 2048);  // 1 MiB
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "0 errors, 0 warnings\n") << run.err;
  EXPECT_TRUE(fs::is_empty(temporary_)) << "the copy is removed again";
}

// A game file that does not fit in the temporary folder: the message names
// that folder, where the room is missing, and not the world.
TEST_F(ToolSession, AFullTemporaryFolderIsNamed) {
  world_.RawFile("speech.dat", std::string(64 * 1024, 'x')).Write();
  const ToolResult run = CheckUnderLimit(world_, temporary_, 16);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find(temporary_.string() + "/velmor-tool-"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the temporary folder cannot hold the copy of the world"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find(world_.Drive().string() + "/"), std::string::npos) << run.err;
}

// A world file that is a link off the drive is not read by the game; the
// checker says that of it, rather than calling it missing alone.
TEST_F(ToolSession, ALinkOffTheDriveIsCalledSo) {
  const fs::path away = world_.Root() / "away.dat";
  fs::rename(world_.GameDir() / "walk.dat", away);
  fs::create_symlink(away, world_.GameDir() / "walk.dat");
  const ToolResult file = RunWorldTool("velmor-check", {world_.Drive().string()});
  EXPECT_EQ(file.exitStatus, 1);
  EXPECT_NE(file.out.find("/walk.dat: error: a symbolic link that leads off the drive; the game "
                          "does not follow it\n"),
            std::string::npos)
      << file.out;

  // The whole game directory: that one finding and no other.
  fs::rename(world_.GameDir(), world_.Root() / "away");
  fs::create_directory_symlink(world_.Root() / "away", world_.GameDir());
  const ToolResult folder = RunWorldTool("velmor-check", {world_.Drive().string()});
  EXPECT_EQ(folder.exitStatus, 1);
  EXPECT_EQ(folder.out, world_.GameDir().string() +
                            ": error: a symbolic link that leads off the drive; the game does "
                            "not follow it\n1 error, 0 warnings\n");
}

}  // namespace
}  // namespace velmor::test
