// The files a run leaves for its user (--screenshot, --dump-state, shot=)
// are written only over a regular file, and whole or not at all: a link, a
// device or a folder standing at the name is left as it is, the run says so
// in one line and exits with status 1, and a write that fails part way
// leaves no half file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void SmallWorld(FixtureWorld& world) { world.GrassField().Write(); }

struct PlantedCase {
  const char* name;
  const char* option;  // --screenshot, --dump-state, or "shot" for the key script's token
  // Puts something at `target`; `outside` holds "outside" and must keep it.
  std::function<bool(const fs::path& target, const fs::path& outside)> plant;
  fs::file_type left;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

class PlantedOutput : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedOutput, IsLeftAsItIsAndTheRunSaysSo) {
  const PlantedCase& c = GetParam();
  FixtureWorld world;
  SmallWorld(world);
  const fs::path target = world.Root() / "planted";
  const fs::path outside = world.Root() / "outside.txt";
  std::ofstream(outside) << "outside";
  if (!c.plant(target, outside)) GTEST_SKIP() << "cannot make it here";

  std::vector<std::string> args = {"--headless", "--keys", "-", "--drive-c",
                                   world.Drive().string()};
  std::string keys = "right";
  if (std::string(c.option) == "shot") {
    keys += " shot=" + target.string();
  } else {
    args.insert(args.end(), {c.option, target.string()});
  }
  const RunResult run = RunProgram(args, keys, world.Root());

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_NE(run.LastErrorLine().find(target.string() + ": is "), std::string::npos)
      << run.Describe();
  EXPECT_NE(run.LastErrorLine().find("not a regular file"), std::string::npos) << run.Describe();
  EXPECT_EQ(fs::symlink_status(target).type(), c.left);
  EXPECT_EQ(Text(outside), "outside");
}

bool LinkToOutside(const fs::path& target, const fs::path& outside) {
  fs::create_symlink(outside, target);
  return true;
}

// The full device's numbers: a write that reached it would fail, and one
// that replaced it would leave a regular file in its place.
bool FullDevice(const fs::path& target, const fs::path&) {
  return mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool Folder(const fs::path& target, const fs::path&) { return fs::create_directory(target); }

INSTANTIATE_TEST_SUITE_P(
    Faults, PlantedOutput,
    ::testing::Values(
        PlantedCase{"ScreenshotOverALink", "--screenshot", LinkToOutside, fs::file_type::symlink},
        PlantedCase{"DumpOverALink", "--dump-state", LinkToOutside, fs::file_type::symlink},
        PlantedCase{"ShotOverALink", "shot", LinkToOutside, fs::file_type::symlink},
        PlantedCase{"ShotOverADevice", "shot", FullDevice, fs::file_type::character},
        PlantedCase{"ScreenshotOverADevice", "--screenshot", FullDevice, fs::file_type::character},
        PlantedCase{"DumpOverAFolder", "--dump-state", Folder, fs::file_type::directory}),
    CaseName());

// The dump does not fit under the run's file size limit (a full disk): the
// run says so and leaves no dump at all rather than the first blocks of one.
TEST(DumpOnAFullDisk, LeavesNoHalfDump) {
  FixtureWorld world;
  SmallWorld(world);
  Confinement full;
  full.fileSizeBlocks = 8;  // tile.lst fits, the dump of some 20 KB does not
  const RunResult run = RunHeadlessConfined(world, "right", full);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;

  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_NE(run.LastErrorLine().find("state.json: could not be written"), std::string::npos)
      << run.Describe();
  EXPECT_FALSE(fs::exists(run.folder / "state.json")) << run.Describe();
  for (const auto& entry : fs::directory_iterator(run.folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace velmor::test
