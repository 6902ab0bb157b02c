// The window's snapshot folder: every snapshot gets a name of its own that
// says when and where it was taken, only the oldest automatic ones go, and
// going on and F9 each find the newest of theirs.
#if VELMOR_HAVE_SDL

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "hosts/sdl/snapshot_slots.h"
#include "tests/support/temp_folder.h"

namespace velmor::sdl {
namespace {

namespace fs = std::filesystem;

// 12:40:05 on 3 January 2027, local time.
std::time_t January3() {
  std::tm local{};
  local.tm_year = 2027 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 3;
  local.tm_hour = 12;
  local.tm_min = 40;
  local.tm_sec = 5;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Writes a snapshot file `age` seconds old.
fs::path Write(const fs::path& file, int age) {
  std::ofstream(file) << "snapshot";
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(age));
  return file;
}

TEST(SnapshotSlots, EverySnapshotHasANameOfItsOwnThatSaysWhenAndWhere) {
  test::TempFolder folder("slots");
  const fs::path first = NewSnapshotPath(folder.Path(), SnapshotKind::Save, "frst1", January3());
  EXPECT_EQ(first.filename(), "save-2027-01-03-12-40-05-frst1.snapshot");
  Write(first, 0);
  // A second one in the same second, on a map whose name is no file name.
  const fs::path second =
      NewSnapshotPath(folder.Path(), SnapshotKind::Save, "../mud 2", January3());
  EXPECT_EQ(second.filename(), "save-2027-01-03-12-40-05-mud2.snapshot");
  Write(second, 0);
  const fs::path third = NewSnapshotPath(folder.Path(), SnapshotKind::Save, "mud2", January3());
  EXPECT_EQ(third.filename(), "save-2027-01-03-12-40-05.2-mud2.snapshot");
  EXPECT_EQ(NewSnapshotPath(folder.Path(), SnapshotKind::Automatic, "", January3()).filename(),
            "auto-2027-01-03-12-40-05-.snapshot");

  EXPECT_EQ(SnapshotTimeAndPlace(first), "frst1, 12:40:05 on 2027-01-03");
  EXPECT_EQ(SnapshotTimeAndPlace(third), "mud2, 12:40:05 on 2027-01-03");
  EXPECT_EQ(SnapshotTimeAndPlace(folder.Path() / "auto-2027-01-03-12-40-05-.snapshot"),
            "12:40:05 on 2027-01-03");
  EXPECT_EQ(SnapshotTimeAndPlace(folder.Path() / "quick.snapshot"), "");
}

TEST(SnapshotSlots, KeepsEverySaveAndTheNewestAutomaticOnes) {
  test::TempFolder folder("slots");
  const fs::path& saves = folder.Path();
  std::vector<fs::path> automatic;
  // Oldest first; the name an earlier velmor used counts as the oldest.
  automatic.push_back(Write(saves / "auto.snapshot", 100));
  for (int i = 0; i < kAutomaticKept + 1; ++i) {
    automatic.push_back(
        Write(saves / ("auto-2027-01-03-12-40-0" + std::to_string(i) + "-frst1.snapshot"), 90 - i));
  }
  const fs::path oldSave = Write(saves / "quick.snapshot", 200);
  const fs::path save = Write(saves / "save-2027-01-03-12-00-00-mud1.snapshot", 150);
  Write(saves / "notes.txt", 0);
  Write(saves / "auto-2027-01-03-12-40-09-frst1.snapshot.tmp", 0);

  RemoveOldAutomaticSnapshots(saves);
  for (std::size_t i = 0; i < automatic.size(); ++i) {
    EXPECT_EQ(fs::exists(automatic[i]), i + kAutomaticKept >= automatic.size()) << automatic[i];
  }
  EXPECT_TRUE(fs::exists(oldSave));
  EXPECT_TRUE(fs::exists(save));
  EXPECT_TRUE(fs::exists(saves / "notes.txt"));

  EXPECT_EQ(NewestSnapshot(saves), automatic.back());
  EXPECT_EQ(NewestSnapshot(saves, SnapshotKind::Automatic), automatic.back());
  EXPECT_EQ(NewestSnapshot(saves, SnapshotKind::Save), save);
  fs::remove(save);
  EXPECT_EQ(NewestSnapshot(saves, SnapshotKind::Save), oldSave);
  fs::remove(oldSave);
  EXPECT_EQ(NewestSnapshot(saves, SnapshotKind::Save), std::nullopt);
  EXPECT_EQ(NewestSnapshot(saves / "none"), std::nullopt);
}

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
