// The world's digest as a run remembers it: a world changed in any way a
// file's bytes, name or presence can change is digested anew, even when the
// change keeps the file's size and written date.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/snapshot/world_identity.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

struct ChangeCase {
  const char* name;
  // Changes the world in `folder`, whose files are map.dat and sub/tile.grh.
  void (*change)(const fs::path& folder);
};

void Overwrite(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
}

// Dates `file` as `like` is dated.
void DateLike(const fs::path& file, const struct stat& like) {
  const timespec times[2] = {like.st_atim, like.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

const ChangeCase kChanges[] = {
    {"BytesChangedInPlaceWithTheSizeAndDateKept",
     [](const fs::path& folder) {
       struct stat before {};
       ASSERT_EQ(stat((folder / "map.dat").c_str(), &before), 0);
       Overwrite(folder / "map.dat", "MAP 2");
       DateLike(folder / "map.dat", before);
     }},
    {"ReplacedByAFileOfTheSameSizeAndDate",
     [](const fs::path& folder) {
       struct stat before {};
       ASSERT_EQ(stat((folder / "sub/tile.grh").c_str(), &before), 0);
       std::ofstream(folder / "new.grh", std::ios::binary) << "TILE 2";
       DateLike(folder / "new.grh", before);
       fs::rename(folder / "new.grh", folder / "sub/tile.grh");
     }},
    {"FileAdded", [](const fs::path& folder) { std::ofstream(folder / "sub/more.grh") << "MORE"; }},
    {"FileRemoved", [](const fs::path& folder) { fs::remove(folder / "sub/tile.grh"); }},
    {"FileRenamed",
     [](const fs::path& folder) { fs::rename(folder / "map.dat", folder / "map2.dat"); }},
};

class WorldDigestTest : public MachineTest {};

TEST_F(WorldDigestTest, AChangedWorldIsDigestedAnewAndAnUnchangedOneAlike) {
  std::vector<std::string> folders;
  for (const ChangeCase& c : kChanges) {
    folders.push_back(c.name);
    LinuxFile(fs::path(c.name) / "map.dat", "MAP 1");
    LinuxFile(fs::path(c.name) / "sub/tile.grh", "TILE 1");
  }
  // Only a world settled for a while is remembered at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  for (std::size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(folders[i]);
    const drive::Names gameDir(&folders[i], 1);
    const snapshot::WorldDigest before = snapshot::DigestOfWorld(gameDir);
    EXPECT_EQ(snapshot::DigestOfWorld(gameDir), before);
    kChanges[i].change(drive_ / folders[i]);
    const snapshot::WorldDigest after = snapshot::DigestOfWorld(gameDir);
    EXPECT_NE(after, before);
    EXPECT_EQ(snapshot::DigestOfWorld(gameDir), after);
  }
}

}  // namespace
}  // namespace velmor::test
