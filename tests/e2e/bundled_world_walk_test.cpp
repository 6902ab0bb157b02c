// The bundled world, walked headless through a door (a MOVETO portal), back
// out over the cottage's mat, and over the east edge of the first map (a
// NOSTAY portal): the dump and the screen must be exactly what the world's
// files and the game's rules give.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/shell/letter_case.h"
#include "tests/support/bundled_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"

namespace velmor::test {
namespace {

std::vector<std::string> Texts(const nlohmann::json& table) {
  return table.get<std::vector<std::string>>();
}

// The lines of a map's section of portal.dat, between its header and the
// line that ends it.
std::vector<std::string> SectionOf(const std::filesystem::path& file, const std::string& map) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> section;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inside && line.find("\\\\") != std::string::npos) break;
    if (inside) section.push_back(line);
    if (EqualsWhenUpperCased(line, SectionHeader(map))) inside = true;
  }
  return section;
}

struct Walk {
  BundledWorldCopy world;
  RunResult run;

  explicit Walk(const std::string& keys) {
    run = RunProgram({"--headless", "--keys", "-", "--drive-c", world.Drive().string(),
                      "--dump-state", (world.Root() / "dump.json").string(), "--screenshot",
                      (world.Root() / "screen.png").string()},
                     keys, world.Root());
    run.dump = nlohmann::json::parse(std::ifstream(world.Root() / "dump.json"));
    run.screen = png::ReadIndexedPng(world.Root() / "screen.png");
  }
};

// From the start cell (6,9) of frst1: three steps up reach the cottage's
// door at (3,9), which lands the hero at (8,9) inside facing up; one step
// down onto the mat at (9,9) puts him back at (4,9) of frst1 facing down.
const char* const kThroughTheCottage = "up up up down ";

TEST(BundledWorld, DoorAndMatPortalsPlaceTheHeroByTheirMovetoDirectives) {
  Walk inside("up up up");
  ASSERT_EQ(inside.run.exitStatus, 0) << inside.run.Describe();
  EXPECT_EQ(inside.run.State()["currentMap"], "cottage");
  EXPECT_EQ(inside.run.State()["heroRow"], 8);
  EXPECT_EQ(inside.run.State()["heroCol"], 9);
  EXPECT_EQ(inside.run.State()["facing"], 1);

  Walk back(kThroughTheCottage);
  EXPECT_EQ(back.run.State()["currentMap"], "frst1");
  EXPECT_EQ(back.run.State()["heroRow"], 4);
  EXPECT_EQ(back.run.State()["heroCol"], 9);
  EXPECT_EQ(back.run.State()["facing"], 3);
}

TEST(BundledWorld, EastEdgeLeadsOntoTheWestEdgeOfFrst2) {
  // Back at (4,9) of frst1: two steps down to the path of row 6, then east
  // along it and over the edge at column 20.
  Walk walk(std::string(kThroughTheCottage) + "down down " + RepeatKey("right", 11) + "esc");
  ASSERT_EQ(walk.run.exitStatus, 0) << walk.run.Describe();
  const nlohmann::json& state = walk.run.State();
  EXPECT_EQ(walk.run.dump->at("end"), "program");
  EXPECT_EQ(state["currentMap"], "frst2");
  EXPECT_EQ(state["heroRow"], 6);
  EXPECT_EQ(state["heroCol"], 0);
  EXPECT_EQ(state["facing"], 2);
  EXPECT_EQ(state["cellIndex"], 120);

  // The portal table is frst2's section of portal.dat; everything after it is empty.
  const std::vector<std::string> portals = Texts(state["portalSlots"]);
  ASSERT_EQ(portals.size(), 960u);
  const std::vector<std::string> section = SectionOf(walk.world.GameDir() / "portal.dat", "frst2");
  ASSERT_FALSE(section.empty());
  EXPECT_EQ(std::vector<std::string>(portals.begin(), portals.begin() + section.size()), section);
  EXPECT_EQ(portals[section.size()], "");

  // The screen: frst2 as its files draw it, the hero facing right on (6,0),
  // and the status line in text row 1.
  const std::vector<std::string> tileNames = Texts(state["tileNames"]);
  png::IndexedImage expected = DrawnMap(walk.world.GameDir(), "frst2", tileNames);
  DrawSpriteFile(expected, walk.world.GameDir() / "tiles" / "chars" / "ashrt.grh", 0, 96);
  EXPECT_EQ(ScreenDifference(walk.run.Screen(), expected, 8), "");
  EXPECT_TRUE(ShowsTextLine(walk.run.Screen(), 1, " 6  0 frst2  "));
}

}  // namespace
}  // namespace velmor::test
