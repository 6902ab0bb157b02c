// The drive's folder swapped for a link while the game runs, links and files
// planted in the player's overlay, and snapshots put back under both and
// killed midway: what the game reads and writes stays on the drive it holds.

#include "hosts/machine/drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/host/host.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "tests/support/case_name.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text the game reads from a DOS name, or the error it meets.
struct Read {
  std::optional<std::string> text;
  std::optional<DosError> error;
};

Read ReadAsTheGameDoes(std::string_view name) {
  Read read;
  read.error = ErrorOf([&] {
    const FileNumber file = OpenFile(name, FileMode::Input);
    read.text = std::string(UnreadBytes(file));
    CloseFile(file);
  });
  return read;
}

std::optional<DosError> WriteAsTheGameDoes(std::string_view name, std::string_view text) {
  return ErrorOf([&] {
    const FileNumber file = OpenFile(name, FileMode::Output);
    WriteBytes(file, text);
    CloseFile(file);
  });
}

// Every entry below `folder` whose name is one of the whole-file writer's
// scratch names.
std::vector<std::string> ScratchFilesBelow(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".velmor-")) {
      found.push_back(entry.path().lexically_relative(folder).string());
    }
  }
  return found;
}

// The drive moved away and a link to `other` put in its place, undone when
// it goes so that the temporary folder can be cleared.
class SwappedDrive {
 public:
  SwappedDrive(const fs::path& drive, const fs::path& moved, const fs::path& other)
      : drive_(drive), moved_(moved) {
    fs::rename(drive_, moved_);
    fs::create_directory_symlink(other, drive_);
  }
  ~SwappedDrive() {
    fs::remove(drive_);
    fs::rename(moved_, drive_);
  }
  SwappedDrive(const SwappedDrive&) = delete;
  SwappedDrive& operator=(const SwappedDrive&) = delete;

 private:
  fs::path drive_;
  fs::path moved_;
};

struct LookupCase {
  const char* name;
  const char* dosName;
  std::optional<std::string> text;
  std::optional<DosError> error;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class SwappedDriveLookups : public MachineTest, public ::testing::WithParamInterface<LookupCase> {};

// Names spelled in another case are looked up in their folders by listing
// them: the listing is the held drive's, not the other folder's.
TEST_P(SwappedDriveLookups, FindNamesOnlyInTheDriveHeldOpen) {
  LinuxFile("velmor/Held.txt", "held");
  LinuxFile("velmor/Maps/Held.map", "held map");
  WriteText(outside_ / "other/velmor/Other.txt", "other");
  WriteText(outside_ / "other/velmor/maps/other.map", "other map");
  const SwappedDrive swapped(drive_, outside_ / "moved", outside_ / "other");

  const Read read = ReadAsTheGameDoes(GetParam().dosName);
  EXPECT_EQ(read.text, GetParam().text);
  EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SwappedDriveLookups,
    ::testing::Values(LookupCase{"FileInAnotherCase", "velmor\\HELD.TXT", "held", std::nullopt},
                      LookupCase{"FolderInAnotherCase", "VELMOR\\MAPS\\held.MAP", "held map",
                                 std::nullopt},
                      LookupCase{"OtherFolderOnlyInAnotherCase", "velmor\\OTHER.TXT", std::nullopt,
                                 DosError::FileNotFound},
                      LookupCase{"OtherFolderOnlyAsSpelled", "velmor\\maps\\other.map",
                                 std::nullopt, DosError::FileNotFound}),
    CaseName());

TEST_F(MachineTest, ADirectoryListingIsOfTheDriveHeldOpen) {
  LinuxFile("velmor/held.grh", "");
  WriteText(outside_ / "other/velmor/other.grh", "");
  const SwappedDrive swapped(drive_, outside_ / "moved", outside_ / "other");
  RunCommand("dir velmor\\*.grh /b > velmor\\list.txt");
  EXPECT_EQ(ReadText(outside_ / "moved/velmor/list.txt"), "held.grh\r\n");
  EXPECT_FALSE(fs::exists(outside_ / "other/velmor/list.txt"));
}

// The installed world's way: every folder overlaid.
class OverlayTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    drive::SetOverlay({overlay_, true, false, {}});
    mirror_ = overlay_ / fs::canonical(drive_).relative_path();
    LinuxFile("velmor/tile.lst", "the drive's");
    LinuxFile("velmor/maps/frst1.map", "the world's map");
  }
  void TearDown() override {
    MachineTest::TearDown();
    drive::SetOverlay({});
  }

  const fs::path overlay_ = outside_ / "overlay";
  fs::path mirror_;
};

TEST_F(OverlayTest, HoldsTheGamesScratchFilesAndReadsThemBack) {
  EXPECT_EQ(WriteAsTheGameDoes("velmor\\TILE.LST", "written"), std::nullopt);
  EXPECT_EQ(ReadText(mirror_ / "velmor/tile.lst"), "written");
  EXPECT_EQ(LinuxText("velmor/tile.lst"), "the drive's");
  EXPECT_EQ(ReadAsTheGameDoes("velmor\\tile.lst").text, "written");
}

struct PlantCase {
  const char* name;
  // What is planted at velmor/<leaf> in the overlay's copy of the drive.
  const char* leaf;
  bool asLink;
  // What the game then reads from the name.
  const char* readsBack;
};

void PrintTo(const PlantCase& c, std::ostream* out) { *out << c.name; }

class OverlayPlants : public OverlayTest, public ::testing::WithParamInterface<PlantCase> {};

// A link in the overlay is never followed, and the overlay never stands in
// for a file of the world.
TEST_P(OverlayPlants, AreNotRead) {
  const PlantCase& plant = GetParam();
  const fs::path planted = mirror_ / "velmor" / plant.leaf;
  fs::create_directories(planted.parent_path());
  if (plant.asLink) {
    WriteText(outside_ / "secret.txt", "outside the drive");
    fs::create_symlink(outside_ / "secret.txt", planted);
  } else {
    WriteText(planted, "planted");
  }
  const Read read = ReadAsTheGameDoes(std::string("velmor\\") + plant.leaf);
  EXPECT_EQ(read.error, std::nullopt);
  EXPECT_EQ(read.text, plant.readsBack);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, OverlayPlants,
    ::testing::Values(PlantCase{"LinkAsAScratchFile", "tile.lst", true, "the drive's"},
                      PlantCase{"LinkAsAWorldFile", "maps/frst1.map", true, "the world's map"},
                      PlantCase{"FileAsAWorldFile", "maps/frst1.map", false, "the world's map"}),
    CaseName());

TEST_F(OverlayTest, AFolderOfItReplacedByALinkReceivesNothing) {
  fs::create_directories(mirror_);
  fs::create_directories(outside_ / "elsewhere");
  fs::create_directory_symlink(outside_ / "elsewhere", mirror_ / "velmor");
  EXPECT_EQ(WriteAsTheGameDoes("velmor\\tile.lst", "written"), DosError::PathFileAccessError);
  EXPECT_TRUE(fs::is_empty(outside_ / "elsewhere"));
  EXPECT_EQ(LinuxText("velmor/tile.lst"), "the drive's");
}

TEST_F(OverlayTest, TakesNoFileButTheGamesScratchFiles) {
  EXPECT_EQ(WriteAsTheGameDoes("velmor\\maps\\frst1.map", "changed"),
            DosError::PathFileAccessError);
  EXPECT_EQ(ErrorOf([] { RemoveFileIfPresent("velmor\\maps\\frst1.map"); }),
            DosError::PathFileAccessError);
  EXPECT_EQ(LinuxText("velmor/maps/frst1.map"), "the world's map");
  EXPECT_FALSE(fs::exists(mirror_ / "velmor/maps"));
}

// An overlay folder that cannot be made (beneath a plain file here; for
// another user, a HOME they may not write to, as nobody's /nonexistent)
// refuses the run in one line naming it, rather than letting the game's
// first write fail as "File not found".
TEST_F(MachineTest, AnOverlayFolderThatCannotBeMadeRefusesTheRunNamingIt) {
  WriteText(outside_ / "plain", "");
  const fs::path overlay = outside_ / "plain/data/velmor/overlay";
  drive::SetOverlay({overlay, true, false, {}});
  std::string refusal;
  try {
    drive::ClaimDrive(drive_);
  } catch (const drive::DriveRefused& refused) {
    refusal = refused.what();
  }
  drive::SetOverlay({});
  EXPECT_NE(refusal.find(overlay.string() + ", cannot be made: Not a directory"), std::string::npos)
      << refusal;
  EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
}

// A snapshot of a game in C:\VELMOR, with a tile listing and a hero record.
class SnapshotOnDriveTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    LinuxFile("velmor/world.dat", "the world");
    LinuxFile("velmor/tile.lst", "tiles at the save");
    LinuxFile("velmor/hero.rec", "hero at the save");
    RunCommand("cd velmor");
    snapshot::SaveSnapshot(snapshotFile_, 0.0);
    LinuxFile("velmor/tile.lst", "tiles after the save");
    LinuxFile("velmor/hero.rec", "hero after the save");
  }

  const fs::path snapshotFile_ = outside_ / "saved.snapshot";
};

// The world is named by the held drive's files, what a save carries is read
// from there, and what a load puts back goes there too.
TEST_F(SnapshotOnDriveTest, SavesAndPutsBackTheDriveHeldOpenWhenItsFolderIsSwapped) {
  WriteText(outside_ / "other/velmor/world.dat", "another world");
  WriteText(outside_ / "other/velmor/tile.lst", "the other world's tiles");
  const fs::path savedWhileSwapped = outside_ / "swapped.snapshot";
  {
    const SwappedDrive swapped(drive_, outside_ / "moved", outside_ / "other");
    snapshot::SaveSnapshot(savedWhileSwapped, 0.0);
    snapshot::LoadSnapshot(snapshotFile_);
    EXPECT_EQ(ReadText(outside_ / "moved/velmor/tile.lst"), "tiles at the save");
    EXPECT_EQ(ReadText(outside_ / "moved/velmor/hero.rec"), "hero at the save");
  }
  LinuxFile("velmor/tile.lst", "changed since");
  snapshot::LoadSnapshot(savedWhileSwapped);
  EXPECT_EQ(LinuxText("velmor/tile.lst"), "tiles after the save");
  EXPECT_EQ(ReadText(outside_ / "other/velmor/tile.lst"), "the other world's tiles");
  EXPECT_EQ((std::vector<std::string>{"tile.lst", "world.dat"}),  // and nothing else
            [&] {
              std::vector<std::string> names;
              for (const auto& entry : fs::directory_iterator(outside_ / "other/velmor")) {
                names.push_back(entry.path().filename().string());
              }
              std::sort(names.begin(), names.end());
              return names;
            }());
}

std::int64_t WrittenAt(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(stat(file.c_str(), &status), 0);
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

// A load leaves a file alone only when it holds the saved bytes with the
// saved date already; a file that differs in either is put back.
TEST_F(SnapshotOnDriveTest, PutsBackAFileThatDiffersInItsBytesOrItsDateAlone) {
  snapshot::LoadSnapshot(snapshotFile_);
  const fs::path listing = drive_ / "velmor/tile.lst";
  const std::int64_t saved = WrittenAt(listing);
  struct Change {
    const char* name;
    std::string bytes;
    std::int64_t date;
  };
  for (const Change& change :
       {Change{"other bytes of the same size", "tiles at thX save", saved},
        Change{"the same bytes, dated later", "tiles at the save", saved + 1'500'000'000}}) {
    SCOPED_TRACE(change.name);
    LinuxFile("velmor/tile.lst", change.bytes);
    const timespec dates[2] = {{change.date / 1'000'000'000, change.date % 1'000'000'000},
                               {change.date / 1'000'000'000, change.date % 1'000'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, listing.c_str(), dates, 0), 0);
    snapshot::LoadSnapshot(snapshotFile_);
    EXPECT_EQ(LinuxText("velmor/tile.lst"), "tiles at the save");
    EXPECT_EQ(WrittenAt(listing), saved);
  }
}

// A restore killed at random points leaves scratch files beside the files it
// puts back; the next start on the drive removes every one of them.
TEST_F(SnapshotOnDriveTest, ARestoreKilledMidwayLeavesNothingTheNextStartDoesNotSweep) {
  // A large listing, so that writing it takes long enough to be cut.
  std::mt19937 random(11);
  std::string tiles(4u * 1024 * 1024, '\0');
  for (char& byte : tiles) byte = static_cast<char>(random());
  LinuxFile("velmor/tile.lst", tiles);
  snapshot::SaveSnapshot(snapshotFile_, 0.0);

  int cutMidway = 0;
  for (int attempt = 0; attempt < 200 && cutMidway < 3; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        // Changed before every load, so that each one has the listing to
        // put back: a load leaves a file that is already as saved alone.
        for (;;) {
          LinuxFile("velmor/tile.lst", "changed since");
          snapshot::LoadSnapshot(snapshotFile_);
        }
      } catch (...) {
      }
      _exit(3);
    }
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(1000, 60000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore loop ended by itself";
    if (ScratchFilesBelow(drive_).empty()) continue;
    ++cutMidway;

    // The next start, in a process of its own as every run is.
    const pid_t start = fork();
    ASSERT_GE(start, 0);
    if (start == 0) {
      try {
        drive::ClaimDrive(drive_);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    ASSERT_EQ(waitpid(start, &status, 0), start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ScratchFilesBelow(drive_), std::vector<std::string>{}) << "attempt " << attempt;
  }
  if (cutMidway == 0) GTEST_SKIP() << "no kill fell inside a restore's write";
}

}  // namespace
}  // namespace velmor::test
