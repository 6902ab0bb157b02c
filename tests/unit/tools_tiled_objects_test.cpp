// Portals drawn as objects of a Tiled map: velmor-tiled export writes a
// map's portals into its layer "velmor", the builder writes them back into
// portal.dat, the real Tiled's re-save keeps them, and a portal added to a
// map that Tiled saved takes the hero to its map in the game.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "png/indexed_png.h"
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

// A Tiled map saved before maps had the layer, or with it deleted, keeps
// taking its portals, signs and encounters from the text files.
TEST(TiledObjects, AMapWithoutTheLayerTakesThemFromTheTextFiles) {
  const WorldSourcesCopy world;
  ASSERT_EQ(Build(world.Sources(), world.Drive("a")).exitStatus, 0);
  ExportIntoTheSources(world, world.Drive("a"), "mud1");
  json map = json::parse(ReadBytes(world.Map("mud1")));
  map["layers"].erase(1);
  ASSERT_EQ(map["layers"].size(), 1u);
  WriteBytes(world.Map("mud1"), map.dump(1));
  const ToolResult built = Build(world.Sources(), world.Drive("b"));
  ASSERT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(GameFiles(world.Drive("b")), GameFiles(world.Drive("a")));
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

// The game run headless on `drive` with `keys`: its state dump and its screen.
struct Played {
  json state;
  std::vector<std::uint8_t> screen;
};

Played Play(const fs::path& drive, const std::string& keys, const fs::path& scratch) {
  const fs::path dump = scratch / "dump.json";
  const fs::path screen = scratch / "screen.png";
  fs::remove(dump);
  fs::remove(screen);
  const RunResult run = RunProgram({"--headless", "--keys", "-", "--drive-c", drive.string(),
                                    "--dump-state", dump.string(), "--screenshot", screen.string()},
                                   keys);
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  if (!fs::exists(dump) || !fs::exists(screen)) return {};
  return {json::parse(ReadBytes(dump))["state"], png::ReadIndexedPng(screen).pixels};
}

// A world maker draws a new portal in frst1, just below the start, and
// Tiled saves the map: the first step down takes the hero into the cottage,
// which the screen shows as the cottage's own door leads into it.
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
  const Played before = Play(world.Drive("a"), "down", world.Scratch());
  EXPECT_EQ(before.state["currentMap"], "frst1");
  EXPECT_EQ(before.state["heroRow"], 7);
  const Played after = Play(world.Drive("b"), "down", world.Scratch());
  EXPECT_EQ(after.state["currentMap"], "cottage");
  EXPECT_EQ(after.state["heroRow"], 8);
  EXPECT_EQ(after.state["heroCol"], 9);
  EXPECT_EQ(after.state["facing"], 1);
  const Played throughTheDoor = Play(world.Drive("a"), "up up up", world.Scratch());
  ASSERT_EQ(throughTheDoor.state["currentMap"], "cottage");
  EXPECT_EQ(after.screen, throughTheDoor.screen);
  EXPECT_NE(after.screen, before.screen);
}

// The object of the layer of this type (and, for a portal, target).
json& ObjectOf(json& objects, const std::string& type, const std::string& target = "") {
  for (json& object : objects) {
    if (object["type"] != type) continue;
    if (target.empty()) return object;
    for (const json& property : object["properties"]) {
      if (property["name"] == "target" && property["value"] == target) return object;
    }
  }
  throw std::runtime_error("the layer holds no object of the type " + type);
}

json& Door(json& objects) { return ObjectOf(objects, "portal", "cottage"); }
json& Sign(json& objects) { return ObjectOf(objects, "sign"); }
json& Region(json& objects) { return ObjectOf(objects, "encounters"); }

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

struct BrokenObject {
  const char* name;
  const char* map;  // exported into the sources, its section of portal.dat deleted
  std::function<void(json& objects)> change;
  // after "maps/MAP.tmj: ", @sources@ standing for the sources' folder
  const char* message;
  bool keepPortalSection = false;
  const char* portalDatFirstLine = nullptr;  // put before the sources' portal.dat
};

void PrintTo(const BrokenObject& c, std::ostream* out) { *out << c.name; }

class TiledObjectRefused : public ::testing::TestWithParam<BrokenObject> {};

// Each fault named by the Tiled map, the object and its cause, and the last
// good build left as it was.
TEST_P(TiledObjectRefused, NamingTheMapTheObjectAndTheCause) {
  const BrokenObject& c = GetParam();
  const WorldSourcesCopy world;
  ASSERT_EQ(Build(world.Sources(), world.Drive("a")).exitStatus, 0);
  const std::map<std::string, std::string> built = GameFiles(world.Drive("a"));
  ExportIntoTheSources(world, world.Drive("a"), c.map);
  if (!c.keepPortalSection) DeleteSection(world, c.map);
  if (c.portalDatFirstLine != nullptr) {
    const fs::path portals = world.Sources() / "portal.dat";
    WriteBytes(portals, c.portalDatFirstLine + std::string("\n") + ReadBytes(portals));
  }
  json map = json::parse(ReadBytes(world.Map(c.map)));
  c.change(ObjectLayer(map)["objects"]);
  WriteBytes(world.Map(c.map), map.dump(1));

  const ToolResult run = Build(world.Sources(), world.Drive("a"));
  EXPECT_EQ(run.exitStatus, 1);
  std::string message = c.message;
  for (std::size_t at; (at = message.find("@sources@")) != std::string::npos;) {
    message.replace(at, 9, world.Sources().string());
  }
  EXPECT_NE(run.err.find(world.Map(c.map).string() + ": " + message), std::string::npos) << run.err;
  EXPECT_EQ(GameFiles(world.Drive("a")), built);
}

INSTANTIATE_TEST_SUITE_P(
    TiledObjects, TiledObjectRefused,
    ::testing::Values(
        BrokenObject{"PortalToAnUnknownMap", "frst1",
                     [](json& objects) { SetProperty(Door(objects), "target", "cotage"); },
                     "object 1 \"to cottage\": leads to \"cotage\", which is no map of the world "
                     "(no maps/cotage.txt or .tmj)"},
        BrokenObject{"PortalOffTheMap", "frst1",
                     [](json& objects) { Door(objects)["y"] = 14 * 16; },
                     "object 1 \"to cottage\": lies at row 14, column 9, off the map"},
        BrokenObject{"PortalWithoutATarget", "frst1",
                     [](json& objects) { RemoveProperty(Door(objects), "target"); },
                     "object 1 \"to cottage\": has no property \"target\""},
        BrokenObject{"PortalWithAMistypedProperty", "frst1",
                     [](json& objects) { Door(objects)["properties"][0]["name"] = "Directive"; },
                     "object 1 \"to cottage\": has the property \"Directive\", which a portal "
                     "does not have"},
        BrokenObject{"PortalTargetOfTwoLines", "frst1",
                     [](json& objects) { SetProperty(Door(objects), "target", "cottage\nfrst2"); },
                     "object 1 \"to cottage\": its property \"target\" holds a line break"},
        BrokenObject{"PortalLargerThanACell", "frst1",
                     [](json& objects) { Door(objects)["width"] = 32; },
                     "object 1 \"to cottage\": covers 32x16 pixels, more than one cell"},
        BrokenObject{"PortalAnEllipse", "frst1",
                     [](json& objects) { Door(objects)["ellipse"] = true; },
                     "object 1 \"to cottage\": is an ellipse; a portal is a rectangle of one "
                     "cell or a point in it"},
        BrokenObject{"ObjectOfAnotherType", "frst1",
                     [](json& objects) { Door(objects)["type"] = "door"; },
                     "object 1 \"to cottage\": is of the type \"door\"; the layer \"velmor\" "
                     "holds portals, signs and encounter regions"},
        // Moved in Tiled while portal.dat still says where it was: which is
        // meant is for the world maker to say.
        BrokenObject{"PortalSaidOtherwiseByPortalDat", "frst1",
                     [](json& objects) { Door(objects)["x"] = 10 * 16; },
                     "object 1 \"to cottage\": @sources@/portal.dat:3 says otherwise; the Tiled "
                     "map holds frst1's portals now: delete the section //frst1 from "
                     "@sources@/portal.dat (lines 1 to 26)",
                     true},
        // The game finds a header field by field: this one hides the section
        // written from the objects.
        BrokenObject{"PortalsHiddenByAHeaderFieldBeforeThem", "frst1", [](json&) {},
                     "the layer \"velmor\": the game finds another header of frst1 in portal.dat "
                     "before the section written from the layer's portals",
                     false, "an old note,//frst1"},
        BrokenObject{
            "SignMoved", "mud1", [](json& objects) { Sign(objects)["x"] = 5 * 16; },
            "object 5 \"AguaSign\": the story shows no dialogue facing row 9, column 5 of mud1; "
            "on mud1 it shows row 9, column 2 (AguaSign)"},
        BrokenObject{
            "SignOfAnotherDialogue", "mud1",
            [](json& objects) { SetProperty(Sign(objects), "speech", "GotAxe"); },
            "object 5 \"AguaSign\": the story shows AguaSign facing row 9, column 2 of mud1, not "
            "\"GotAxe\""},
        BrokenObject{
            "SignLineWiderThanTheBox", "mud1",
            [](json& objects) {
              SetProperty(Sign(objects), "text", "A note.\n" + std::string(45, 'x'));
            },
            "object 5 \"AguaSign\": line 2 of its text is 45 characters, a box line holds 39"},
        BrokenObject{
            "SignTextSaidOtherwiseBySpeechDat", "mud1",
            [](json& objects) { SetProperty(Sign(objects), "text", "AGUA MARSH"); },
            "object 5 \"AguaSign\": @sources@/speech.dat:43 says otherwise; the Tiled map holds "
            "the text of AguaSign now: delete the section //AguaSign from "
            "@sources@/speech.dat"},
        BrokenObject{
            "RegionOverPartOfTheMap", "mud1", [](json& objects) { Region(objects)["width"] = 160; },
            "object 6 \"encounters\": covers only part of the map; the game rolls for encounters "
            "on every cell of a map"},
        BrokenObject{"TwoRegions", "mud1",
                     [](json& objects) {
                       json second = Region(objects);
                       second["id"] = 99;
                       objects.push_back(second);
                     },
                     "object 99 \"encounters\": overlaps object"},
        BrokenObject{
            "RegionNamingNoSection", "mud1",
            [](json& objects) { SetProperty(Region(objects), "encounters", "bog"); },
            "object 6 \"encounters\": names the section //bog, which @sources@/rndbattl.dat "
            "lacks"},
        BrokenObject{
            "RegionNamingAnotherSectionBesideItsOwn", "mud1",
            [](json& objects) { SetProperty(Region(objects), "encounters", "mud2"); },
            "object 6 \"encounters\": names the section //mud2, but @sources@/rndbattl.dat:35 "
            "gives mud1 encounters of its own"},
        BrokenObject{"RegionRemovedWhileRndbattlGivesEncounters", "mud1",
                     [](json& objects) { objects.erase(objects.end() - 1); },
                     "the layer \"velmor\" has no encounter region, but "
                     "@sources@/rndbattl.dat:35 gives mud1 encounters"}),
    CaseName());

// Where the sources hold no section of their own, the sign's text and the
// region's choice of monsters go into speech.dat and rndbattl.dat.
TEST(TiledObjects, SignTextAndEncounterRegionDrawnInTiledGoIntoTheirFiles) {
  const WorldSourcesCopy world;
  ASSERT_EQ(Build(world.Sources(), world.Drive("a")).exitStatus, 0);
  ExportIntoTheSources(world, world.Drive("a"), "mud1");
  json map = json::parse(ReadBytes(world.Map("mud1")));
  json& objects = ObjectLayer(map)["objects"];
  SetProperty(Sign(objects), "text", "The marsh is wet.\n\n  Ash");
  SetProperty(Region(objects), "encounters", "mud2");
  WriteBytes(world.Map("mud1"), map.dump(1));
  ResaveInTiled(world.Map("mud1"), world.Scratch());
  // Their sections now come from the Tiled map alone.
  for (const auto& [file, header, end] : {std::tuple{"speech.dat", "//AguaSign\n", "///\n"},
                                          std::tuple{"rndbattl.dat", "//mud1\n", "//"}}) {
    std::string text = ReadBytes(world.Sources() / file);
    const std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << file;
    const std::size_t stop = text.find(end, at + 2);
    text.erase(at, std::string(end) == "//" ? stop - at : stop + 4 - at);
    WriteBytes(world.Sources() / file, text);
  }

  const ToolResult built = Build(world.Sources(), world.Drive("b"));
  ASSERT_EQ(built.exitStatus, 0) << built.err;
  const std::string speech = ReadBytes(world.Drive("b") / "velmor" / "speech.dat");
  EXPECT_NE(speech.find("//AguaSign\r\nThe marsh is wet.\r\n\r\n  Ash\r\n///\r\n"),
            std::string::npos)
      << speech;
  const std::string encounters = ReadBytes(world.Drive("b") / "velmor" / "rndbattl.dat");
  const std::string mud2 = encounters.substr(encounters.find("//mud2\r\n") + 8);
  const std::size_t mud1 = encounters.find("//mud1\r\n");
  ASSERT_NE(mud1, std::string::npos) << encounters;
  EXPECT_EQ(mud2.substr(0, mud2.find("//")), encounters.substr(mud1 + 8, mud2.find("//")));
}

}  // namespace
}  // namespace velmor::test
