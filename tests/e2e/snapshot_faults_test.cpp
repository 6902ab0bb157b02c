// Snapshots that must be refused, saves that cannot be written and saves
// held back to the next exploration wait, on a small fixture world. A
// refused load says so in one line and leaves the game exactly as it was;
// a save that fails keeps the snapshot from before, whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/confined_run.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Grass with a wall, the menu and a NotProgrammed text. walk.dat holds a
// long field of letters that compress badly, so that a snapshot of this
// world is several blocks long while its tile listing fits in one.
void MakeWorld(FixtureWorld& world, std::uint8_t grass) {
  world.Tile("grass.grh", '.', grass).Tile("wall.grh", '#', 20, kBlocks);
  auto rows = FixtureWorld::FilledRows('.');
  rows[3][9] = '#';
  world.Map("frst1", rows).Sprites();
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("NotProgrammed", "Not yet.\n"));
  std::mt19937 random(7);
  std::string field;
  for (int i = 0; i < 3000; ++i) field += static_cast<char>('a' + random() % 26);
  world.File("walk.dat", field + "\n0\n0\n");
  world.Write();
}

fs::path SaveFolder(const FixtureWorld& world) {
  const fs::path folder = world.Root() / "saves";
  fs::create_directories(folder);
  return folder;
}

std::string Token(const char* name, const fs::path& file) {
  return std::string(name) + file.string();
}

struct RefusalCase {
  const char* name;
  // The refused file, made from a good snapshot of the world and one of
  // another world.
  std::string (*make)(const std::string& good, const std::string& foreign);
  const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedSnapshot : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedSnapshot, SaysSoInOneLineAndLeavesTheGameAsItWas) {
  const RefusalCase& c = GetParam();
  FixtureWorld world;
  MakeWorld(world, 10);
  FixtureWorld other;
  MakeWorld(other, 11);
  const fs::path saves = SaveFolder(world);
  const fs::path good = saves / "good";
  const fs::path foreign = saves / "foreign";
  ASSERT_EQ(RunHeadless(world, "right right down " + Token("save=", good)).exitStatus, 0);
  ASSERT_EQ(RunHeadless(other, "left " + Token("save=", foreign)).exitStatus, 0);
  ASSERT_TRUE(fs::exists(good) && fs::exists(foreign));

  const fs::path refused = saves / "refused";
  WriteWhole(refused, c.make(ReadWhole(good), ReadWhole(foreign)));
  const RunResult loaded = RunHeadless(world, "up " + Token("load=", refused) + " left");
  const RunResult plain = RunHeadless(world, "up left");
  ASSERT_EQ(loaded.exitStatus, 0) << loaded.Describe();
  EXPECT_EQ(loaded.LastErrorLine(),
            "velmor: " + Token("load=", refused) + " (line 1): " + std::string(c.says));
  EXPECT_EQ(loaded.err.find('\n'), loaded.err.size() - 1) << loaded.err;
  EXPECT_EQ(loaded.dump, plain.dump);
  EXPECT_TRUE(loaded.Screen().pixels == plain.Screen().pixels);
}

std::string Flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, RefusedSnapshot,
    ::testing::Values(
        RefusalCase{"Empty", [](const std::string&, const std::string&) { return std::string(); },
                    "not a velmor snapshot"},
        RefusalCase{"Text",
                    [](const std::string&, const std::string&) { return std::string("up up\n"); },
                    "not a velmor snapshot"},
        RefusalCase{"CutInTheHeader",
                    [](const std::string& good, const std::string&) { return good.substr(0, 30); },
                    "the snapshot is truncated"},
        RefusalCase{"CutInTheBody",
                    [](const std::string& good, const std::string&) {
                      return good.substr(0, good.size() - 1);
                    },
                    "the snapshot is truncated"},
        RefusalCase{"ByteChangedInTheBody",
                    [](const std::string& good, const std::string&) {
                      return Flipped(good, good.size() / 2);
                    },
                    "the snapshot is damaged (its checksum is wrong)"},
        RefusalCase{"ByteChangedInTheWorldDigest",
                    [](const std::string& good, const std::string&) { return Flipped(good, 20); },
                    "the snapshot is damaged (its checksum is wrong)"},
        RefusalCase{"BytesAfterTheEnd",
                    [](const std::string& good, const std::string&) { return good + "x"; },
                    "the snapshot is damaged (bytes after its end)"},
        RefusalCase{"NewerFormat",
                    [](const std::string& good, const std::string&) {
                      std::string newer = good;
                      newer[8] = 2;
                      return newer;
                    },
                    "the snapshot was made by a newer velmor (format 2; this one reads format 1)"},
        RefusalCase{"AnotherWorld",
                    [](const std::string&, const std::string& foreign) { return foreign; },
                    "the snapshot belongs to another world"}),
    CaseName());

TEST(SnapshotSave, AFullDiskKeepsTheSnapshotFromBefore) {
  FixtureWorld world;
  MakeWorld(world, 10);
  const fs::path saves = SaveFolder(world);
  const fs::path file = saves / "game";
  ASSERT_EQ(RunHeadless(world, "right " + Token("save=", file)).exitStatus, 0);
  const std::string before = ReadWhole(file);
  ASSERT_GT(before.size(), 1024u);

  Confinement full;
  full.fileSizeBlocks = 1;  // the tile listing fits, a snapshot does not
  full.leaveDump = false;
  const RunResult run = RunHeadlessConfined(world, "left left " + Token("save=", file), full);
  ASSERT_NE(run.exitStatus, kConfinementFailed) << run.Describe();
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), "velmor: " + Token("save=", file) + " (line 1): " + file.string() +
                                     ": could not be written (File too large)");
  EXPECT_EQ(ReadWhole(file), before);
  for (const auto& entry : fs::directory_iterator(saves)) {
    EXPECT_EQ(entry.path().filename(), "game") << "left behind: " << entry.path();
  }
}

// A save met in a menu or a dialogue is carried out at the next
// exploration wait, and is then the game as it stands there.
// A save goes only over a plain file: a link planted at its name is left
// as it is, and so is the file it leads to.
TEST(SnapshotSave, GoesOnlyOverAPlainFile) {
  FixtureWorld world;
  MakeWorld(world, 10);
  const fs::path saves = SaveFolder(world);
  const fs::path precious = world.Root() / "precious.txt";
  { std::ofstream(precious, std::ios::binary) << "precious"; }
  const fs::path file = saves / "game";
  fs::create_symlink(precious, file);
  const RunResult run = RunHeadless(world, "right " + Token("save=", file));
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_NE(run.LastErrorLine().find("is a symbolic link, not a regular file; left as it is"),
            std::string::npos)
      << run.Describe();
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadWhole(precious), "precious");
}

TEST(SnapshotSave, InADialogueItIsHeldBackToTheNextExplorationWait) {
  FixtureWorld world;
  MakeWorld(world, 10);
  const fs::path file = SaveFolder(world) / "game";
  // The menu's second entry shows NotProgrammed, which waits for a key.
  const RunResult unfinished = RunHeadless(world, "m down enter " + Token("save=", file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(unfinished.LastErrorLine(),
            "velmor: " + Token("save=", file) +
                " (line 1) not carried out: the keys ran out before the next exploration wait");

  const RunResult saved =
      RunHeadless(world, "right m down " + Token("save=", file) + " enter space");
  ASSERT_EQ(saved.exitStatus, 0) << saved.Describe();
  ASSERT_TRUE(fs::exists(file));
  const RunResult resumed = RunHeadless(world, Token("load=", file) + " down");
  const RunResult whole = RunHeadless(world, "right m down enter space down");
  EXPECT_EQ(resumed.err, "");
  EXPECT_EQ(resumed.dump, whole.dump);
  EXPECT_TRUE(resumed.Screen().pixels == whole.Screen().pixels);
}

}  // namespace
}  // namespace velmor::test
