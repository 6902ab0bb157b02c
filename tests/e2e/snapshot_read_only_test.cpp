// A snapshot of a game on a drive that may not be written to: the battle
// program's record of the hero lives in the player's overlay folder, is
// saved from there and put back there, and the drive stays as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// XDG_DATA_HOME for the runs of the test, put back afterwards.
class DataHome {
 public:
  explicit DataHome(const fs::path& folder) {
    if (const char* value = std::getenv("XDG_DATA_HOME")) saved_ = value;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~DataHome() {
    if (saved_) {
      setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

void TakeAwayWriting(const fs::path& folder) {
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    fs::permissions(entry.path(), kWrite, fs::perm_options::remove);
  }
  fs::permissions(folder, kWrite, fs::perm_options::remove);
}

TEST(SnapshotReadOnlyWorld, CarriesTheOverlaysFilesAndLeavesTheDriveAlone) {
  FixtureWorld world;
  world.GrassField();
  AddMenuAndDialogueArt(world);
  // A goblin at the first check, as the read-only world test fights it.
  world.AlwaysMeets("Goblin", "GB", 10, 1).Write();
  PlaceRealBattle(world);
  const fs::path data = world.Root() / "data";
  const DataHome home(data);
  const fs::path saves = world.Root() / "saves";
  fs::create_directories(saves);
  const std::string file = (saves / "game").string();
  TakeAwayWriting(world.Drive());
  const FolderSnapshot before = SnapshotOf(world.Drive());

  Confinement noOverride;
  noOverride.withoutPermissionOverride = true;
  const std::string fight = "wait=3.1 right enter down enter up enter enter x ";
  const RunResult whole = RunHeadlessConfined(world, fight + "right m", noOverride);
  if (whole.exitStatus == kConfinementFailed) GTEST_SKIP() << whole.err;
  ASSERT_EQ(whole.exitStatus, 0) << whole.Describe();
  ASSERT_EQ(whole.State()["heroStats"][0], 29) << "the fight did not run as planned";
  ASSERT_EQ(RunHeadlessConfined(world, fight + "save=" + file, noOverride).exitStatus, 0);
  ASSERT_TRUE(fs::exists(file));

  // The overlay's record goes; the snapshot brings it back.
  const fs::path overlay =
      data / "velmor" / "overlay" / fs::canonical(world.GameDir()).relative_path();
  ASSERT_TRUE(fs::remove(overlay / "hero.rec"));
  const RunResult resumed = RunHeadlessConfined(world, "load=" + file + " right m", noOverride);
  ASSERT_EQ(resumed.exitStatus, 0) << resumed.Describe();
  EXPECT_EQ(resumed.err, "");
  EXPECT_EQ(resumed.dump, whole.dump);
  EXPECT_EQ(resumed.Screen().pixels, whole.Screen().pixels);
  EXPECT_TRUE(fs::exists(overlay / "hero.rec"));
  EXPECT_EQ(SnapshotOf(world.Drive()), before);
}

}  // namespace
}  // namespace velmor::test
