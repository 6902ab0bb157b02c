// Names that come from the world's files and try to leave drive C: — a
// portal's target map, a tile's file name as the listing gives it — meet the
// host's "Path not found" or "Bad file name". Files the names would reach if
// they were taken as Linux paths lie beside the drive: they are neither read
// (the map's cells and the screen show nothing of them) nor changed, and
// nothing new appears outside the game directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;
constexpr std::uint8_t kSecretColour = 99;

enum class Carrier { PortalTarget, TileFileName };

struct EscapeCase {
  const char* name;
  Carrier carrier;
  // The name as the world gives it; "@" stands for the Linux folder that
  // holds the drive.
  std::string escape;
  const char* error;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class NameLeavingTheDrive : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(NameLeavingTheDrive, IsRefusedAndReachesNothingBesideTheDrive) {
  const EscapeCase& c = GetParam();
  FixtureWorld world;
  std::string escape = c.escape;
  if (const std::size_t at = escape.find('@'); at != std::string::npos) {
    escape.replace(at, 1, world.Root().string());
  }
  world.Tile("grass.grh", '.', kGrass).Tile("wall.grh", '#', 20).Sprites();
  auto rows = FixtureWorld::FilledRows('.');
  if (c.carrier == Carrier::TileFileName) {
    world.Tile(escape, 's', kSecretColour);
    rows[0][0] = 's';
  } else {
    world.Portals("//frst1\n6\n10\n" + escape + "\n\n\\\\\n");
  }
  world.Map("frst1", rows).Write();
  // What the names reach when joined to Linux paths without the drive's rules.
  {
    std::string cells;
    for (int i = 0; i < 240; ++i) cells += "2\r\n";
    std::ofstream(world.Root() / "secret.map", std::ios::binary) << cells;
    std::ofstream(world.Root() / "secret.grh", std::ios::binary) << SolidTileFile(kSecretColour);
  }
  const FolderSnapshot before = SnapshotOf(world.Root());

  const RunResult run = RunHeadless(world, "right esc");
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), c.error) << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  for (const auto& cell : run.State()["mapCells"]) {
    ASSERT_NE(cell, "2") << "a cell of the map beside the drive was read";
  }
  ASSERT_TRUE(run.screen) << run.Describe();
  for (std::uint8_t pixel : run.Screen().pixels) {
    ASSERT_NE(pixel, kSecretColour) << "the image beside the drive was drawn";
  }

  // Only the game's own listing and the run's folder are new.
  FolderSnapshot after = SnapshotOf(world.Root());
  std::erase_if(after, [&](const auto& file) {
    return file.first == "c/velmor/tile.lst" ||
           file.first.starts_with(run.folder.filename().string() + "/");
  });
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NameLeavingTheDrive,
    ::testing::Values(
        // maps\ + three steps up: one above the drive's root.
        EscapeCase{"PortalAboveTheRoot", Carrier::PortalTarget, "..\\..\\..\\secret",
                   "Path not found"},
        EscapeCase{"PortalToAnotherDrive", Carrier::PortalTarget, "d:\\secret", "Bad file name"},
        EscapeCase{"PortalToALinuxAbsolutePath", Carrier::PortalTarget, "@/secret",
                   "Path not found"},
        EscapeCase{"PortalToAnOverLongName", Carrier::PortalTarget, std::string(300, 'a'),
                   "Bad file name"},
        // tiles\ + three steps up, and a drive letter: no DOS name can hold a
        // '\' or a ':', so the tile listing leaves these files out, and the
        // cell's tile has no file ("tiles\.grh"). (A Linux file name holds at
        // most 255 bytes, as a DOS name's part may, so no tile's name is
        // over-long.)
        EscapeCase{"TileAboveTheRoot", Carrier::TileFileName, "..\\..\\..\\secret.grh",
                   "File not found"},
        EscapeCase{"TileOnAnotherDrive", Carrier::TileFileName, "d:secret.grh", "File not found"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
