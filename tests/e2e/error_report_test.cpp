// A world the game cannot read stops it with the host's error report: the
// error's text as the last line of standard error, exit status 1, and a
// dump that says how and why the run ended.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

// `count` copies of `line`, each ended by a line end.
std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// One more tile file than the catalogue has room for, with a mark for each.
void FourHundredEightyOneTiles(FixtureWorld& world) {
  for (int n = 3; n <= 481; ++n) {
    world.RawFile("tiles/t" + std::to_string(n) + ".grh", SolidTileFile(10));
  }
  world.File("boundary.lst", Lines("0", 481));
  world.Map("frst1", FixtureWorld::FilledRows('.'));
}

// A third tile, newest of all, whose .grh header claims `claimed` payload
// bytes and which holds `held` of them, and a map that shows it.
void BadImageTile(FixtureWorld& world, int claimed, int held) {
  std::string bytes = {
      '\xfd', 0, '\xa0', 0, 0, static_cast<char>(claimed & 0xFF), static_cast<char>(claimed >> 8)};
  bytes += std::string(static_cast<std::size_t>(held), '\0');
  world.RawFile("tiles/bad.grh", bytes);
  std::vector<std::string> lines(240, "1");
  lines[100] = "3";
  world.MapLines("frst1", lines);
}

// A map whose cell 100 names `tile`.
void MapNaming(FixtureWorld& world, const std::string& tile) {
  std::vector<std::string> lines(240, "1");
  lines[100] = tile;
  world.MapLines("frst1", lines);
}

struct BrokenWorld {
  const char* name;
  void (*build)(FixtureWorld&);  // on top of two tiles and the sprites
  const char* error;
};

void PrintTo(const BrokenWorld& broken, std::ostream* out) { *out << broken.name; }

class ErrorReport : public ::testing::TestWithParam<BrokenWorld> {};

TEST_P(ErrorReport, EndsTheRunWithTheErrorsText) {
  const BrokenWorld& broken = GetParam();
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Tile("floor.grh", ',', 30).Sprites();
  broken.build(world);
  world.Write();

  // The report takes one key and the program ends; Escape would otherwise
  // end it as "program".
  RunResult run = RunHeadless(world, "esc");
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.LastErrorLine(), broken.error) << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "error");
  EXPECT_EQ((*run.dump)["error"], broken.error);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorReport,
    ::testing::Values(
        BrokenWorld{"MapOfFewerThan240Lines",
                    [](FixtureWorld& world) {
                      world.MapLines("frst1", std::vector<std::string>(239, "1"));
                    },
                    "Input past end of file"},
        BrokenWorld{"MissingMapFile",
                    [](FixtureWorld& world) { world.Map("cave", FixtureWorld::FilledRows(',')); },
                    "File not found"},
        // Tile 7 of two: its catalogue slot is empty, so the image asked for
        // is tiles\.grh.
        BrokenWorld{"MissingTileImage",
                    [](FixtureWorld& world) {
                      std::vector<std::string> lines(240, "1");
                      lines[100] = "7";
                      world.MapLines("frst1", lines);
                    },
                    "File not found"},
        BrokenWorld{"PortalSectionWithoutEndLine",
                    [](FixtureWorld& world) {
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                      world.Portals("//frst1\n6\n10\ncave\n\n");
                    },
                    "Input past end of file"},
        // Where a table would overflow, the game stops instead of writing
        // outside it.
        BrokenWorld{"MoreThan480Tiles", FourHundredEightyOneTiles, "Subscript out of range"},
        BrokenWorld{"MoreThan480BlockingMarks",
                    [](FixtureWorld& world) {
                      world.File("boundary.lst", Lines("0,0,0", 160) + "0\n");
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                    },
                    "Subscript out of range"},
        BrokenWorld{"MoreThan1000PassOverrideFields",
                    [](FixtureWorld& world) {
                      world.File("walk.dat", Lines("frst1,1,1", 333) + "frst1,2\n");
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                    },
                    "Subscript out of range"},
        BrokenWorld{"PortalSectionOfMoreThan960Lines",
                    [](FixtureWorld& world) {
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                      world.Portals("//frst1\n" + Lines("1", 961) + "\\\\\n");
                    },
                    "Subscript out of range"},
        BrokenWorld{"MapCellAbove480", [](FixtureWorld& world) { MapNaming(world, "481"); },
                    "Subscript out of range"},
        BrokenWorld{"MapCellBelow0", [](FixtureWorld& world) { MapNaming(world, "-1"); },
                    "Subscript out of range"},
        // The image buffer holds 60,396 bytes: a header that claims more is
        // refused before anything is read, however small the file.
        BrokenWorld{"ImageClaimingMoreThanItsBuffer",
                    [](FixtureWorld& world) { BadImageTile(world, 60397, 4); }, "Out of memory"},
        BrokenWorld{"ImageShorterThanItsClaim",
                    [](FixtureWorld& world) { BadImageTile(world, 60396, 4); }, "Bad file mode"},
        // No room even for the width and the height.
        BrokenWorld{"ImagePayloadUnderFourBytes",
                    [](FixtureWorld& world) { BadImageTile(world, 3, 3); },
                    "Illegal function call"},
        // A number beyond single precision is not stored as an infinity.
        BrokenWorld{"EncounterRateBeyondSinglePrecision",
                    [](FixtureWorld& world) {
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                      world.File("rndbattl.dat", "//frst1\n1\n1E39\n");
                    },
                    "Overflow"},
        // Nor is a colour component: it is no colour with its low bits.
        BrokenWorld{"PaletteComponentBeyondSinglePrecision",
                    [](FixtureWorld& world) {
                      world.Map("frst1", FixtureWorld::FilledRows('.'));
                      world.File("colors.pal", "0,1E39,0,0\n");
                    },
                    "Overflow"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
