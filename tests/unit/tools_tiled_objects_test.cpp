// Portals drawn as objects of a Tiled map: velmor-tiled export writes a
// map's portals into its layer "velmor", the builder writes them back into
// portal.dat, the real Tiled's re-save keeps them, and a portal added to a
// map that Tiled saved takes the hero to its map in the game.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The bundled world's sources, copied into a folder of the test's own.
class WorldSourcesCopy {
 public:
  WorldSourcesCopy() { fs::copy(VELMOR_WORLD_SOURCES, Sources(), fs::copy_options::recursive); }
  fs::path Sources() const { return folder_ / "src"; }
  fs::path Drive(const std::string& name) const { return folder_ / name; }
  fs::path Map(const std::string& name) const { return Sources() / "maps" / (name + ".tmj"); }
  const fs::path& Scratch() const { return folder_.Path(); }

 private:
  TempFolder folder_{"tiled-objects", TempFolder::Keep::OnFailure};
};

ToolResult Build(const fs::path& sources, const fs::path& drive) {
  return RunWorldTool("velmor-build-world", {sources.string(), drive.string()});
}

std::vector<std::string> GridMaps(const fs::path& sources) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(sources / "maps")) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The map exported from the built `drive` into the sources as maps/NAME.tmj,
// its grid removed: from now on the Tiled map is its source.
void ExportIntoTheSources(const WorldSourcesCopy& world, const fs::path& drive,
                          const std::string& map) {
  const ToolResult exported =
      RunWorldTool("velmor-tiled", {"export", drive.string(), map, world.Map(map).string()});
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  fs::remove(world.Sources() / "maps" / (map + ".txt"));
}

// The map opened and saved by the real Tiled, without a display, in place
// (saved beside itself, so the path of its tileset stays as it was).
void ResaveInTiled(const fs::path& tmj, const fs::path& scratch) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  const fs::path saved = tmj.parent_path() / "resaved.tmj";
  const ToolResult tiled =
      RunToolProgram("/usr/bin/tiled", {"--export-map", "json", tmj.string(), saved.string()});
  ASSERT_EQ(tiled.exitStatus, 0) << tiled.err;
  ASSERT_NE(ReadBytes(saved), ReadBytes(tmj));  // Tiled's own layout
  fs::rename(saved, tmj);
}

// Every file of a built game directory with its bytes.
std::map<std::string, std::string> GameFiles(const fs::path& drive) {
  std::map<std::string, std::string> files;
  const fs::path game = drive / "velmor";
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), game).string()] = ReadBytes(entry.path());
    }
  }
  return files;
}

// portal.dat as its sections, each from its header to its end line, in the
// order of their maps: the game looks each up by its header.
std::vector<std::string> PortalSections(const std::string& text) {
  std::vector<std::string> sections;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("//", 0) == 0) sections.emplace_back();
    if (!sections.empty()) sections.back() += line + "\n";
  }
  std::sort(sections.begin(), sections.end());
  return sections;
}

// The sources' portal.dat without the section of `map`.
void DeleteSection(const WorldSourcesCopy& world, const std::string& map) {
  const fs::path file = world.Sources() / "portal.dat";
  std::string text = ReadBytes(file);
  const std::size_t header = text.find("//" + map + "\n");
  ASSERT_NE(header, std::string::npos);
  const std::size_t end = text.find("\\\\\n", header);
  text.erase(header, end + 3 - header);
  WriteBytes(file, text);
}

// Every map of the bundled world in Tiled: building from the objects gives
// the world that the grids and portal.dat gave, byte for byte, both while
// portal.dat still holds the same sections and once it holds none (then
// the sections are only in another order); and so does the build after the
// real Tiled re-saved every map.
TEST(TiledObjects, BundledWorldsPortalsMakeTheRoundTripThroughTheRealTiled) {
  const WorldSourcesCopy world;
  const ToolResult first = Build(world.Sources(), world.Drive("a"));
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  const std::map<std::string, std::string> built = GameFiles(world.Drive("a"));
  const std::vector<std::string> maps = GridMaps(world.Sources());
  ASSERT_EQ(maps.size(), 13u);
  for (const std::string& map : maps) ExportIntoTheSources(world, world.Drive("a"), map);

  const ToolResult fromObjects = Build(world.Sources(), world.Drive("b"));
  ASSERT_EQ(fromObjects.exitStatus, 0) << fromObjects.err;
  EXPECT_EQ(GameFiles(world.Drive("b")), built);

  WriteBytes(world.Sources() / "portal.dat", "");
  const ToolResult objectsAlone = Build(world.Sources(), world.Drive("c"));
  ASSERT_EQ(objectsAlone.exitStatus, 0) << objectsAlone.err;
  std::map<std::string, std::string> drawn = GameFiles(world.Drive("c"));
  EXPECT_EQ(PortalSections(drawn["portal.dat"]), PortalSections(built.at("portal.dat")));
  std::map<std::string, std::string> others = built;
  others.erase("portal.dat");
  const std::string drawnPortals = drawn["portal.dat"];
  drawn.erase("portal.dat");
  EXPECT_EQ(drawn, others);

  for (const std::string& map : maps) ResaveInTiled(world.Map(map), world.Scratch());
  const ToolResult resaved = Build(world.Sources(), world.Drive("d"));
  ASSERT_EQ(resaved.exitStatus, 0) << resaved.err;
  std::map<std::string, std::string> afterTiled = GameFiles(world.Drive("d"));
  EXPECT_EQ(afterTiled["portal.dat"], drawnPortals);
  afterTiled.erase("portal.dat");
  EXPECT_EQ(afterTiled, others);
}

// The portal of the cottage's door, once more: the door of frst1 at row 3,
// column 9, as the export writes it.
json DoorPortal(int id, int row, int column) {
  return {{"id", id},
          {"name", "into the cottage"},
          {"type", "portal"},
          {"x", column * 16},
          {"y", row * 16},
          {"width", 16},
          {"height", 16},
          {"rotation", 0},
          {"visible", true},
          {"properties",
           json::array({{{"name", "directive"}, {"type", "string"}, {"value", "MOVETO08091"}},
                        {{"name", "target"}, {"type", "string"}, {"value", "cottage"}}})}};
}

json& ObjectLayer(json& map) {
  for (json& layer : map["layers"]) {
    if (layer["name"] == "velmor") return layer;
  }
  throw std::runtime_error("the map has no layer velmor");
}

// The game run headless on `drive` with `keys`; its state dump.
json PlayedState(const fs::path& drive, const std::string& keys, const fs::path& scratch) {
  const fs::path dump = scratch / "dump.json";
  fs::remove(dump);
  const RunResult run = RunProgram({"--headless", "--keys", "-", "--drive-c", drive.string(),
                                    "--dump-state", dump.string()},
                                   keys);
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  return json::parse(ReadBytes(dump))["state"];
}

// A world maker draws a new portal in frst1, just below the start, and
// Tiled saves the map: the first step down takes the hero into the cottage.
TEST(TiledObjects, APortalAddedInAMapTiledSavedTakesTheHeroToItsMap) {
  const WorldSourcesCopy world;
  ASSERT_EQ(Build(world.Sources(), world.Drive("a")).exitStatus, 0);
  ExportIntoTheSources(world, world.Drive("a"), "frst1");
  json map = json::parse(ReadBytes(world.Map("frst1")));
  const int id = map["nextobjectid"];
  ObjectLayer(map)["objects"].push_back(DoorPortal(id, 7, 9));
  map["nextobjectid"] = id + 1;
  WriteBytes(world.Map("frst1"), map.dump(1));
  ResaveInTiled(world.Map("frst1"), world.Scratch());
  DeleteSection(world, "frst1");  // the Tiled map holds frst1's portals now

  const ToolResult built = Build(world.Sources(), world.Drive("b"));
  ASSERT_EQ(built.exitStatus, 0) << built.err;
  const json before = PlayedState(world.Drive("a"), "down", world.Scratch());
  EXPECT_EQ(before["currentMap"], "frst1");
  EXPECT_EQ(before["heroRow"], 7);
  const json after = PlayedState(world.Drive("b"), "down", world.Scratch());
  EXPECT_EQ(after["currentMap"], "cottage");
  EXPECT_EQ(after["heroRow"], 8);
  EXPECT_EQ(after["heroCol"], 9);
  EXPECT_EQ(after["facing"], 1);
}

struct BrokenPortal {
  const char* name;
  std::function<void(json& door)> change;  // of the first portal, the door to the cottage
  // after "maps/frst1.tmj: object 1 "to cottage": ", @sources@ the sources' folder
  const char* message;
  bool keepSection = false;                // portal.dat keeps frst1's section
};

void PrintTo(const BrokenPortal& c, std::ostream* out) { *out << c.name; }

class TiledPortalRefused : public ::testing::TestWithParam<BrokenPortal> {};

// Each fault named by the Tiled map, the object and its cause, and the last
// good build left as it was.
TEST_P(TiledPortalRefused, NamingTheMapTheObjectAndTheCause) {
  const BrokenPortal& c = GetParam();
  const WorldSourcesCopy world;
  ASSERT_EQ(Build(world.Sources(), world.Drive("a")).exitStatus, 0);
  const std::string portals = ReadBytes(world.Drive("a") / "velmor" / "portal.dat");
  ExportIntoTheSources(world, world.Drive("a"), "frst1");
  if (!c.keepSection) DeleteSection(world, "frst1");
  json map = json::parse(ReadBytes(world.Map("frst1")));
  c.change(ObjectLayer(map)["objects"][0]);
  WriteBytes(world.Map("frst1"), map.dump(1));

  const ToolResult run = Build(world.Sources(), world.Drive("a"));
  EXPECT_EQ(run.exitStatus, 1);
  std::string message = c.message;
  if (message.rfind("@sources@", 0) == 0) message.replace(0, 9, world.Sources().string());
  EXPECT_NE(run.err.find(world.Map("frst1").string() + ": object 1 \"to cottage\": " + message),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(world.Drive("a") / "velmor" / "portal.dat"), portals);
}

void SetProperty(json& object, const std::string& name, const json& value) {
  for (json& property : object["properties"]) {
    if (property["name"] == name) property["value"] = value;
  }
}

void RemoveProperty(json& object, const std::string& name) {
  json& properties = object["properties"];
  for (auto it = properties.begin(); it != properties.end(); ++it) {
    if ((*it)["name"] == name) {
      properties.erase(it);
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    TiledObjects, TiledPortalRefused,
    ::testing::Values(
        BrokenPortal{"ToAnUnknownMap", [](json& door) { SetProperty(door, "target", "cotage"); },
                     "leads to \"cotage\", which is no map of the world (no maps/cotage.txt or "
                     ".tmj)"},
        BrokenPortal{"OffTheMap", [](json& door) { door["y"] = 14 * 16; },
                     "lies at row 14, column 9, off the map"},
        BrokenPortal{"WithoutATarget", [](json& door) { RemoveProperty(door, "target"); },
                     "has no property \"target\""},
        BrokenPortal{"WithAMistypedProperty",
                     [](json& door) { door["properties"][0]["name"] = "Directive"; },
                     "has the property \"Directive\", which a portal does not have"},
        BrokenPortal{"WithATargetOfTwoLines",
                     [](json& door) { SetProperty(door, "target", "cottage\nfrst2"); },
                     "its property \"target\" holds a line break"},
        BrokenPortal{"LargerThanACell", [](json& door) { door["width"] = 32; },
                     "covers 32x16 pixels, more than one cell"},
        BrokenPortal{"AnEllipse", [](json& door) { door["ellipse"] = true; },
                     "is an ellipse; a portal is a rectangle of one cell or a point in it"},
        BrokenPortal{"OfAnotherType", [](json& door) { door["type"] = "door"; },
                     "is of the type \"door\"; the layer \"velmor\" holds portals"},
        // Moved in Tiled while portal.dat still says where it was: which is
        // meant is for the world maker to say.
        BrokenPortal{"SaidOtherwiseByPortalDat", [](json& door) { door["x"] = 10 * 16; },
                     "@sources@/portal.dat:3 says otherwise of this portal of frst1; a map whose Tiled map "
                     "has the layer \"velmor\" keeps its portals there alone: delete the section "
                     "//frst1 from",
                     true}),
    CaseName());

}  // namespace
}  // namespace velmor::test
