// A world on a drive that may not be written to (an installed world, a
// read-only medium) plays exactly as on a writable drive: the files the
// game and its battle program write (the tile listing, the screen under a
// menu, both hand-off files) go to the player's overlay folder and are read
// back from there, and the drive is left exactly as it was.
//
// Tests run as root here, who may write past a folder's permissions; the
// read-only run is therefore made without the capabilities that allow it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

// An encounter at the first check (a goblin of 10 and strength 1: Attack,
// Defend, Attack win it, and only its first blow, of 1, gets through: the
// hero ends with 29), then the menu, which saves the screen under it.
constexpr const char* kKeys = "wait=3.1 right enter down enter up enter enter x right m";

struct FightAndMenuWorld {
  FixtureWorld world;
  FightAndMenuWorld() {
    world.GrassField();
    AddMenuAndDialogueArt(world);
    world.AlwaysMeets("Goblin", "GB", 10, 1).Write();
    PlaceRealBattle(world);
  }
};

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TakeAwayWriting(const std::filesystem::path& folder) {
  using std::filesystem::perms;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::filesystem::permissions(entry.path(),
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  std::filesystem::permissions(folder,
                               perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
}

// XDG_DATA_HOME for the runs of one test, put back afterwards.
class UserDataHome {
 public:
  explicit UserDataHome(const std::filesystem::path& folder) {
    if (const char* value = std::getenv("XDG_DATA_HOME")) saved_ = value;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~UserDataHome() {
    if (saved_) {
      setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  UserDataHome(const UserDataHome&) = delete;
  UserDataHome& operator=(const UserDataHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(ReadOnlyWorld, PlaysAsOnAWritableDriveWithItsFilesInTheOverlay) {
  FightAndMenuWorld writable;
  FightAndMenuWorld readOnly;
  const std::filesystem::path data = readOnly.world.Root() / "data";
  const UserDataHome home(data);

  const RunResult expected = RunHeadless(writable.world, kKeys);
  ASSERT_EQ(expected.exitStatus, 0) << expected.Describe();
  ASSERT_EQ(expected.State()["heroStats"][0], 29) << "the fight did not run as planned";
  // A drive that may be written to leaves the overlay alone.
  EXPECT_FALSE(std::filesystem::exists(data / "velmor" / "overlay"));

  TakeAwayWriting(readOnly.world.Drive());
  const FolderSnapshot before = SnapshotOf(readOnly.world.Drive());
  Confinement noOverride;
  noOverride.withoutPermissionOverride = true;
  const RunResult run = RunHeadlessConfined(readOnly.world, kKeys, noOverride);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();

  EXPECT_EQ(run.dump->at("state"), expected.dump->at("state"));
  EXPECT_EQ(run.dump->at("palette"), expected.dump->at("palette"));
  EXPECT_EQ(run.Screen().pixels, expected.Screen().pixels);
  EXPECT_EQ(SnapshotOf(readOnly.world.Drive()), before);

  // The overlay mirrors the game directory's Linux path and holds what the
  // writable run left in its game directory, byte for byte.
  const std::filesystem::path overlay =
      data / "velmor" / "overlay" /
      std::filesystem::canonical(readOnly.world.GameDir()).relative_path();
  for (const char* name : {"tile.lst", "passtuff.tmp", "passback.tmp", "tmpshot2.grh"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::exists(overlay / name));
    EXPECT_EQ(ReadWhole(overlay / name), ReadWhole(writable.world.GameDir() / name));
  }
  // The battle program's own record lies beside them (it names the date of
  // this run's tile.lst, so it is not the writable run's byte for byte).
  EXPECT_TRUE(std::filesystem::exists(overlay / "hero.rec"));
}

TEST(ReadOnlyWorld, NeverTakesAnOldAnswerFromTheOverlayOrTheDrive) {
  // A passback.tmp left in the overlay by an earlier fight goes before the
  // next, and the drive's own copy, which may not be removed, is not read
  // in its place: a battle program that leaves no answer stops the game as
  // on a writable drive.
  FightAndMenuWorld setup;
  const std::filesystem::path data = setup.world.Root() / "data";
  const UserDataHome home(data);
  std::filesystem::remove(setup.world.GameDir() / "battle.exe");
  std::ofstream(setup.world.GameDir() / "battle.exe", std::ios::binary) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(setup.world.GameDir() / "battle.exe",
                               std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  std::ofstream(setup.world.GameDir() / "passback.tmp", std::ios::binary) << " 5\r\n";
  const std::filesystem::path overlay =
      data / "velmor" / "overlay" /
      std::filesystem::canonical(setup.world.GameDir()).relative_path();
  std::filesystem::create_directories(overlay);
  std::ofstream(overlay / "passback.tmp", std::ios::binary) << " 17\r\n";
  TakeAwayWriting(setup.world.Drive());

  Confinement noOverride;
  noOverride.withoutPermissionOverride = true;
  const RunResult run = RunHeadlessConfined(setup.world, "wait=3.1 right", noOverride);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "File not found") << run.Describe();
  EXPECT_EQ(run.State()["heroStats"][0], 30);
  EXPECT_FALSE(std::filesystem::exists(overlay / "passback.tmp"));
  EXPECT_EQ(ReadWhole(setup.world.GameDir() / "passback.tmp"), " 5\r\n");
}

TEST(ReadOnlyWorld, ABattleProgramWritesOnlyIntoTheOverlayTheGameReached) {
  // The world's battle.exe puts a link to a folder outside in place of the
  // overlay's copy of the game directory before the real battle program
  // starts (with a copy of the hand-off there): the program, handed the
  // folder the game reached rather than its path, writes its record and its
  // answer into that folder alone.
  FightAndMenuWorld setup;
  const std::filesystem::path data = setup.world.Root() / "data";
  const UserDataHome home(data);
  const std::filesystem::path overlay =
      data / "velmor" / "overlay" /
      std::filesystem::canonical(setup.world.GameDir()).relative_path();
  const std::filesystem::path outside = setup.world.Root() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::remove(setup.world.GameDir() / "battle.exe");
  std::ofstream(setup.world.GameDir() / "battle.exe", std::ios::binary)
      << "#!/bin/sh\nmv '" << overlay.string() << "' '" << overlay.string() << ".moved' && cp '"
      << overlay.string() << ".moved/passtuff.tmp' '" << outside.string() << "' && ln -s '"
      << outside.string() << "' '" << overlay.string() << "'\nexec '"
      << RealBattleProgram().string() << "' \"$@\"\n";
  std::filesystem::permissions(setup.world.GameDir() / "battle.exe",
                               std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  TakeAwayWriting(setup.world.Drive());

  Confinement noOverride;
  noOverride.withoutPermissionOverride = true;
  const RunResult run = RunHeadlessConfined(setup.world, kKeys, noOverride);
  if (run.exitStatus == kConfinementFailed) GTEST_SKIP() << run.err;
  ASSERT_TRUE(std::filesystem::exists(overlay.string() + ".moved")) << run.Describe();
  EXPECT_FALSE(std::filesystem::exists(outside / "passback.tmp")) << run.Describe();
  EXPECT_FALSE(std::filesystem::exists(outside / "hero.rec")) << run.Describe();
  EXPECT_TRUE(std::filesystem::exists(overlay.string() + ".moved/passback.tmp")) << run.Describe();
}

}  // namespace
}  // namespace velmor::test
