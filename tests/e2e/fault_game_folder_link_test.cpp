// The game directory C:\VELMOR is a symbolic link to a folder off the drive.
// The game does not follow it: it stops with "Path not found", the error
// that says why, and leaves no empty listing on the drive in its place.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

TEST(GameFolderLink, OffTheDriveIsPathNotFoundAndCreatesNothing) {
  FixtureWorld world;
  world.GrassField().Write();
  const fs::path away = world.Root() / "away";
  fs::rename(world.GameDir(), away);
  fs::create_directory_symlink(away, world.GameDir());
  const FolderSnapshot before = SnapshotOf(away);

  const RunResult run = RunHeadless(world, "esc");
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "Path not found") << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.dump->at("error"), "Path not found");
  EXPECT_FALSE(fs::exists(world.Drive() / "tile.lst"));
  EXPECT_EQ(SnapshotOf(away), before);
}

}  // namespace
}  // namespace velmor::test
