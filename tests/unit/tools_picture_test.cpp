// velmor-map-picture, run as the real command: a map's picture is the game's
// own headless screen shot of it, the story's overlay follows the flags, and
// the graph joins the maps the portals join.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/story/story_places.h"
#include "png/indexed_png.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/story_world.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

// Runs the "map" command and reads back the PNG it made. `extra` goes between the drive and the
// output path, so it starts with the map's name and may go on with options. The world must be
// written beforehand. A failed run is noted with EXPECT, since gtest's ASSERT cannot be used in a
// function that returns a value; the read is then still tried.
png::IndexedImage Picture(const FixtureWorld& world, const std::vector<std::string>& extra) {
  const std::string out = (world.Root() / "picture.png").string();
  std::vector<std::string> args = {"map", world.Drive().string()};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(out);
  const ToolResult run = RunWorldTool("velmor-map-picture", args);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return png::ReadIndexedPng(out);
}

TEST(MapPicture, IsTheGamesOwnScreenOfTheMap) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Tile("wall.grh", '#', 20, kBlocks).Tile("path.grh", ':', 30);
  auto rows = FixtureWorld::FilledRows('.');
  rows[0] = "####################";
  rows[5] = "..::::::::::::::::..";
  // The last cell of the map: 20 columns by 12 rows of 16 pixels make the 320x192 checked below,
  // so a picture cut short or shifted would miss this wall.
  rows[11][19] = '#';
  world.Map("frst1", rows).Sprites().Write();
  const RunResult game = RunHeadless(world, "");
  const png::IndexedImage& screen = game.Screen();
  const png::IndexedImage picture = Picture(world, {"frst1"});
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 192);
  // Compares as many pixels as the picture has, 320 * 192 = 61440, with the start of the screen's;
  // whatever the screen holds after them is not looked at. The sizes are asserted first because
  // std::equal takes its length from the picture alone.
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), screen.pixels.begin()));
  EXPECT_EQ(picture.palette, screen.palette);
}

TEST(MapPicture, DrawsTheAxeOfUg3UntilItsFlagIsSet) {
  FixtureWorld world;
  MakeStoryWorld(world);
  world.Write();
  // Tile n has colour 16 + n in the story world; its maps are all tile 1.
  const StoryPlace& axe = kAxePlace;
  // Pixels lie row after row, 320 to a row, so the index is y * 320 + x.
  auto pixel = [&](const png::IndexedImage& image) {
    return image.pixels[static_cast<std::size_t>(PixelYOf(axe)) * 320 +
                        static_cast<std::size_t>(PixelXOf(axe))];
  };
  // The same pixel is read twice: without flags it has the axe's own tile colour, and with ug3 set
  // the ground shows again, tile 1 in colour 17.
  EXPECT_EQ(pixel(Picture(world, {axe.map})), 16 + axe.tile);
  EXPECT_EQ(pixel(Picture(world, {axe.map, "--flags", "ug3"})), 16 + 1);
}

TEST(MapPicture, GraphJoinsTheMapsThePortalsJoin) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10);
  // Two portals lead from frst1 to barn, yet the graph below has a single edge for them. Barn's
  // section is empty, and attic is named by no portal, which is why it is expected dashed.
  world.Map("frst1", FixtureWorld::FilledRows('.'))
      .Map("barn", FixtureWorld::FilledRows('.'))
      .Map("attic", FixtureWorld::FilledRows('.'))
      .Portals("//frst1\n6\n20\nbarn\nNOSTAY\n7\n20\nbarn\nNOSTAY\n\\\\\n//barn\n\\\\\n")
      .Write();
  const std::string out = (world.Root() / "world.dot").string();
  const ToolResult run = RunWorldTool("velmor-map-picture", {"graph", world.Drive().string(), out});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::ifstream in(out);
  std::stringstream dot;
  dot << in.rdbuf();
  EXPECT_EQ(dot.str(),
            "digraph world {\n  node [shape=box];\n  \"frst1\";\n  \"barn\";\n"
            "  \"attic\" [style=dashed];\n  \"frst1\" -> \"barn\";\n}\n");
}

// One cell whose tile cannot be drawn: a map's picture names the cell, and
// the world's picture draws everything else.
TEST(MapPicture, NamesTheCellWhoseTileCannotBeDrawn) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Tile("wall.grh", '#', 20);
  auto rows = FixtureWorld::FilledRows('.');
  rows[3][4] = '#';
  // Only the first 100 bytes of the wall's image are kept, so tile 2 is still listed but cannot be
  // drawn.
  world.Map("frst1", rows).RawFile("tiles/wall.grh", SolidTileFile(20).substr(0, 100)).Write();
  // Row and column count from 0 and the line from 1: 3 * 20 + 4 + 1 = 65. The text stops at the
  // open bracket, leaving the reason after it unchecked.
  const std::string cell =
      "maps\\frst1: the cell at row 3, column 4 (line 65) shows tile 2, whose image "
      "tiles\\wall.grh cannot be drawn (";

  const std::string mapOut = (world.Root() / "map.png").string();
  const ToolResult map =
      RunWorldTool("velmor-map-picture", {"map", world.Drive().string(), "frst1", mapOut});
  EXPECT_EQ(map.exitStatus, 1);
  EXPECT_EQ(map.err.rfind("velmor-map-picture: " + cell, 0), 0u) << map.err;
  EXPECT_FALSE(std::filesystem::exists(mapOut));

  const std::string worldOut = (world.Root() / "world.png").string();
  const ToolResult whole =
      RunWorldTool("velmor-map-picture", {"world", world.Drive().string(), worldOut});
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  EXPECT_NE(whole.err.find("maps\\frst1: warning: the cell at row 3, column 4"), std::string::npos)
      << whole.err;
  const png::IndexedImage picture = png::ReadIndexedPng(worldOut);
  // Looks at the middle of two neighbouring cells, at y 56 and x 72 and 88: the broken one stays
  // colour 0, while the grass beside it is drawn in colour 10.
  EXPECT_EQ(picture.pixels[(3 * 16 + 8) * picture.width + 4 * 16 + 8], 0);
  EXPECT_EQ(picture.pixels[(3 * 16 + 8) * picture.width + 5 * 16 + 8], 10);
}

TEST(MapPicture, RefusesAMapWithoutAFileAndWritesNothing) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Map("frst1", FixtureWorld::FilledRows('.')).Write();
  const std::string out = (world.Root() / "none.png").string();
  const ToolResult run =
      RunWorldTool("velmor-map-picture", {"map", world.Drive().string(), "barn", out});
  EXPECT_EQ(run.exitStatus, 1);
  // The whole message is compared, so a further line of output would fail here too.
  EXPECT_EQ(run.err, "velmor-map-picture: maps\\barn: File not found\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace velmor::test
