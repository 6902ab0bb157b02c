// velmor-tiled, run as the real command: a map exported to Tiled and imported
// again is the same file, the tileset carries the catalogue, what the game
// ignores or cannot draw is said aloud, and maps the game could not use are
// refused with nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the \r\n line ends that the comparisons below depend on. A file that cannot be
// opened reads as an empty string, so two missing files would compare equal; the round-trip tests
// therefore assert the tool's exit status before they compare bytes.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the bytes are on disk before a tool is run on them.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// `out` names the .tmj. The tileset, velmor-tiles.tsj with its picture velmor-tiles.png, lands in
// the same folder, so two exports into one folder share it.
ToolResult Export(const fs::path& drive, const std::string& map, const fs::path& out) {
  return RunWorldTool("velmor-tiled", {"export", drive.string(), map, out.string()});
}

// `in` is the .tmj and `out` the game's map file. The tile count is checked against the
// velmor-tiles.tsj beside `in`, so a test that depends on that limit needs the file there first,
// from an export or written by hand.
ToolResult Import(const fs::path& in, const fs::path& out) {
  return RunWorldTool("velmor-tiled", {"import", in.string(), out.string()});
}

TEST(TiledTool, MapMakesTheRoundTripAndTheTilesetCarriesTheCatalogue) {
  FixtureWorld world;
  // Tiles are numbered from 1 in the order they are added: grass 1, wall 2, path 3. The third
  // argument is the palette index that fills the tile, which the pixel checks below look for.
  world.Tile("grass.grh", '.', 10).Tile("wall.grh", '#', 20, kBlocks).Tile("path.grh", ':', 30);
  auto rows = FixtureWorld::FilledRows('.');
  rows[0] = "####################";
  // The path starts at column 2 and the lone wall stands in the last cell, so a swap of rows and
  // columns or an offset by one would show in the two cells checked below.
  rows[5] = "..::::::::::::::::..";
  rows[11][19] = '#';
  world.Map("frst1", rows).Write();
  const fs::path tmj = world.Root() / "frst1.tmj";
  const ToolResult exported = Export(world.Drive(), "frst1", tmj);
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  EXPECT_EQ(exported.err, "");

  const json map = json::parse(ReadBytes(tmj));
  ASSERT_EQ(map["layers"].size(), 2u);
  EXPECT_EQ(map["layers"][0]["name"], "cells");
  // The map's portals, none here (tools_tiled_objects_test.cpp has them).
  EXPECT_EQ(map["layers"][1]["name"], "velmor");
  EXPECT_EQ(map["layers"][1]["objects"], json::array());
  // The cells run row by row, 20 to a row: row 5, column 2 is index 102, and row 11, column 19 is
  // index 239, the last. Gids equal tile numbers because the tileset's firstgid is 1.
  EXPECT_EQ(map["layers"][0]["data"][5 * 20 + 2], 3);  // gid = tile number
  EXPECT_EQ(map["layers"][0]["data"][11 * 20 + 19], 2);
  EXPECT_EQ(map["tilesets"], json::parse(R"([{"firstgid": 1, "source": "velmor-tiles.tsj"}])"));

  const json tileset = json::parse(ReadBytes(world.Root() / "velmor-tiles.tsj"));
  EXPECT_EQ(tileset["tilecount"], 3);
  // Ids inside a tileset count from 0, so tile 2, the wall, has id 1. The order of keys within an
  // object does not matter to this comparison, but the order of the properties in their array
  // does.
  EXPECT_EQ(tileset["tiles"][1], json::parse(R"({"id": 1, "properties": [
      {"name": "blocks", "type": "bool", "value": true},
      {"name": "file", "type": "string", "value": "wall.grh"}]})"));
  // The picture is read back as palette indices, not colours, so the pixels can be compared
  // directly with the numbers given to Tile above.
  const png::IndexedImage picture = png::ReadIndexedPng(world.Root() / "velmor-tiles.png");
  // Exactly the three tiles: Tiled counts a tileset's tiles by its picture.
  ASSERT_EQ(picture.width, 48);
  ASSERT_EQ(picture.height, 16);
  EXPECT_EQ(tileset["columns"], 3);
  // The three tiles lie side by side, 16 pixels each, in rows of 48. This is the bottom left pixel
  // of the second tile, x 16 and y 15; index 32 below is the top left pixel of the third.
  EXPECT_EQ(picture.pixels[15 * 48 + 16], 20);  // tile 2, the wall, second in the row
  EXPECT_EQ(picture.pixels[32], 30);
  // The world's palette has six bits to a channel and the PNG's has eight, so each channel is
  // widened before it is compared.
  const std::array<int, 3> wall = FixtureWorld::DefaultPaletteEntry(20);
  EXPECT_EQ(picture.palette[20],
            (std::array<std::uint8_t, 3>{png::SixBitTo8(static_cast<std::uint8_t>(wall[0])),
                                         png::SixBitTo8(static_cast<std::uint8_t>(wall[1])),
                                         png::SixBitTo8(static_cast<std::uint8_t>(wall[2]))}));

  const fs::path back = world.Root() / "back.map";
  const ToolResult imported = Import(tmj, back);
  ASSERT_EQ(imported.exitStatus, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // Compared with the file the game itself reads, byte for byte, line ends included.
  EXPECT_EQ(ReadBytes(back), ReadBytes(world.GameDir() / "maps" / "frst1.map"));
}

// The same round trip on a map of the bundled world, whose tiles and cells are not chosen by this
// test.
TEST(TiledTool, BundledFrst1MakesTheRoundTrip) {
  BundledWorldCopy world;
  const fs::path tmj = world.Root() / "frst1.tmj";
  const ToolResult exported = Export(world.Drive(), "frst1", tmj);
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  const fs::path back = world.Root() / "back.map";
  const ToolResult imported = Import(tmj, back);
  ASSERT_EQ(imported.exitStatus, 0) << imported.err;
  EXPECT_EQ(ReadBytes(back), ReadBytes(world.GameDir() / "maps" / "frst1.map"));
}

TEST(TiledTool, SaysWhatBecomesOfLinesTheGameReadsOnlyInPart) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Tile("wall.grh", '#', 20);
  std::vector<std::string> lines(240, "1");
  lines[3] = "2 an old wall";  // drawn as tile 2
  lines[21] = "0";             // no tile: slot 0 is empty
  lines[22] = "9";             // above the catalogue
  lines.push_back("trailing");
  world.MapLines("frst1", lines).Write();
  const fs::path tmj = world.Root() / "frst1.tmj";
  const ToolResult exported = Export(world.Drive(), "frst1", tmj);
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  EXPECT_EQ(
      exported.err,
      "velmor-tiled: maps\\frst1.map: warning: the game reads only the first 240 of its 241 "
      "lines; the rest are not exported\n"
      "velmor-tiled: maps\\frst1.map: warning: 1 line holds more than a plain tile number "
      "(the first is line 4, \"2 an old wall\"); the game reads only the number, and the "
      "map keeps only the number\n"
      "velmor-tiled: maps\\frst1.map: warning: 1 cell names a tile the catalogue lacks (the "
      "first at row 1, column 2, line 23); such cells are left empty (tile 0) in the Tiled map\n");

  const fs::path back = world.Root() / "back.map";
  const ToolResult imported = Import(tmj, back);
  ASSERT_EQ(imported.exitStatus, 0) << imported.err;
  // Now there are two empty cells, the 0 and the 9: the export wrote both as tile 0, and the
  // import cannot tell them apart. The first is index 21, at row 1, column 1.
  EXPECT_EQ(imported.err, "velmor-tiled: " + tmj.string() +
                              ": warning: 2 cells are empty (the first at row 1, column 1); each "
                              "became tile 0, which the game cannot draw\n");
  // What is lost on the way: the words after the 2, the number 9 and the 241st line. The file
  // written has 240 plain numbers, each ended by \r\n.
  std::vector<std::string> expected(240, "1");
  expected[3] = "2";
  expected[21] = expected[22] = "0";
  std::string text;
  for (const std::string& line : expected) text += line + "\r\n";
  EXPECT_EQ(ReadBytes(back), text);
}

// A 20x12 map as Tiled saves it, every cell tile 1.
json TiledMap() {
  // json::array makes a list of the single layer and of the single tileset. The tileset is named
  // by its path alone; no such file is written here, so a test that wants one beside the map must
  // write it.
  return {{"type", "map"},
          {"orientation", "orthogonal"},
          {"infinite", false},
          {"width", 20},
          {"height", 12},
          {"tilewidth", 16},
          {"tileheight", 16},
          {"layers", json::array({{{"id", 1},
                                   {"name", "cells"},
                                   {"type", "tilelayer"},
                                   {"width", 20},
                                   {"height", 12},
                                   {"data", std::vector<std::uint32_t>(240, 1)}}})},
          {"tilesets", json::array({{{"firstgid", 1}, {"source", "velmor-tiles.tsj"}}})}};
}

// The cells as Tiled stores them in a Base64 layer: each gid as four bytes, lowest first, the
// bytes then encoded in groups of three. Gid 7 gives the bytes 7, 0, 0, 0, so the text starts with
// "BwAA". A full map is 960 bytes, which makes 1280 digits and no padding.
std::string Base64(const std::vector<std::uint32_t>& gids) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  for (const std::uint32_t gid : gids) {
    // The lowest byte goes first whatever the byte order of the machine: 0x80000003 becomes 03 00
    // 00 80.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((gid >> shift) & 0xFF);
  }
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // Bytes past the end count as zero. The cast to an unsigned byte matters where char is
      // signed: 0x80 would otherwise be extended with ones and spoil the bytes already in the
      // group.
      group = group << 8 | (i < taken ? static_cast<std::uint8_t>(bytes[at + i]) : 0u);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      // n bytes need n + 1 digits, and "=" fills the group up to four: one byte left over gives
      // two digits and "==".
      text += i <= taken ? kDigits[(group >> (18 - 6 * i)) & 63] : '=';
    }
  }
  return text;
}

TEST(TiledTool, ReadsBase64CellsAndDropsFlipFlags) {
  FixtureWorld scratch;  // only for its temporary folder
  std::vector<std::uint32_t> gids(240, 1);
  gids[0] = 7;
  // The top bit of a gid is Tiled's flag for a horizontal flip and not part of the number. The
  // cell must come out as tile 3, with a warning. Index 25 is row 1, column 5.
  gids[25] = 0x80000000u | 3;  // flipped horizontally
  json map = TiledMap();
  map["layers"][0]["encoding"] = "base64";
  map["layers"][0]["data"] = Base64(gids);
  const fs::path tmj = scratch.Root() / "map.tmj";
  WriteBytes(tmj, map.dump());
  // A tileset of seven tiles, so that tile 7 in the first cell is the highest it allows.
  WriteBytes(scratch.Root() / "velmor-tiles.tsj", R"({"type": "tileset", "tilecount": 7})");
  const fs::path out = scratch.Root() / "out.map";
  const ToolResult run = Import(tmj, out);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "velmor-tiled: " + tmj.string() +
                         ": warning: 1 cell is flipped or rotated (the first at row 1, column 5); "
                         "the game draws every tile one way, so the flags were dropped\n");
  std::string text = "7\r\n";
  for (int cell = 1; cell < 240; ++cell) text += cell == 25 ? "3\r\n" : "1\r\n";
  EXPECT_EQ(ReadBytes(out), text);
}

// `file` is a function, so the large texts are built when their case runs and not when the cases
// are listed. `why` must be the complete message, as the test compares all of stderr.
struct Refusal {
  const char* name;
  std::function<std::string()> file;  // the .tmj's text
  std::string why;                    // the message after the file's name
};

// Starts from a fresh valid map each time, so the change made is the one thing that can get it
// refused.
std::string Changed(const std::function<void(json&)>& change) {
  json map = TiledMap();
  change(map);
  return map.dump();
}

// The map's text with the cell at row 0, column 7 replaced by `value`.
std::string WithCell7(const std::string& value) {
  // `value` is raw JSON text. It is put in after dump(), so the deeply nested case is never held
  // as a json value in the test itself. The eight characters replaced are the marker with its two
  // quotes.
  std::string text = Changed([](json& map) { map["layers"][0]["data"][7] = "@cell@"; });
  text.replace(text.find("\"@cell@\""), 8, value);
  return text;
}

class TiledImportRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(TiledImportRefuses, NamingTheFileAndWritingNothing) {
  FixtureWorld scratch;
  const fs::path tmj = scratch.Root() / "map.tmj";
  WriteBytes(tmj, GetParam().file());
  const fs::path out = scratch.Root() / "out.map";
  const ToolResult run = Import(tmj, out);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "velmor-tiled: " + tmj.string() + ": " + GetParam().why + "\n");
  // The folder is new for each case, so a file at `out` could only come from this run.
  EXPECT_FALSE(fs::exists(out));
}

// Positions in the messages follow from the texts: in MalformedJson the stray brace is the 13th
// character. No tileset file lies beside these maps, and the gid limit named is then 480, where
// ImportRefusesATileBeyondTheExportedTileset gets the count of its exported tileset.
INSTANTIATE_TEST_SUITE_P(
    Maps, TiledImportRefuses,
    ::testing::Values(
        Refusal{"MalformedJson", [] { return std::string("{\"layers\": [}"); },
                "not valid JSON: parse error at line 1, column 13: syntax error while parsing "
                "value - unexpected '}'; expected '[', '{', or a literal"},
        Refusal{"TilesetInsteadOfMap",
                [] { return Changed([](json& map) { map["type"] = "tileset"; }); },
                "a Tiled tileset, not a map"},
        Refusal{"WrongLayerSize",
                [] { return Changed([](json& map) { map["layers"][0]["width"] = 19; }); },
                "the tile layer \"cells\" is 19x12 cells; the game's maps are 20x12"},
        Refusal{"TooFewCells",
                [] { return Changed([](json& map) { map["layers"][0]["data"].erase(239); }); },
                "the tile layer holds 239 cells; 20x12 is 240"},
        Refusal{"CompressedData",
                [] {
                  return Changed([](json& map) {
                    // Base64 alone is accepted, as ReadsBase64CellsAndDropsFlipFlags shows. It is
                    // the compression key that gets this map refused, and the message quotes its
                    // value.
                    map["layers"][0]["encoding"] = "base64";
                    map["layers"][0]["compression"] = "zlib";
                    map["layers"][0]["data"] = "eJzjYGBgAAAABQAB";
                  });
                },
                "the tile layer's data is compressed (zlib); set the tile layer format to CSV or "
                "to Base64 (uncompressed)"},
        Refusal{
            "TwoTileLayers",
            [] { return Changed([](json& map) { map["layers"].push_back(map["layers"][0]); }); },
            "the map has 2 tile layers; a game map is one"},
        Refusal{"GidBeyondTheCatalogue",
                [] { return Changed([](json& map) { map["layers"][0]["data"][7] = 481; }); },
                "the cell at row 0, column 7 holds gid 481, which is no tile of the catalogue "
                "(tiles 1 to 480 are gids 1 to 480)"},
        Refusal{"NoTileset", [] { return Changed([](json& map) { map.erase("tilesets"); }); },
                "the map has no tileset; export one with velmor-tiled export"},
        Refusal{"XmlMap",
                [] { return std::string("<?xml version=\"1.0\"?>\n<map version=\"1.8\"/>\n"); },
                "a Tiled map in XML (.tmx); save it as JSON instead (File, Export As, .tmj), or "
                "run tiled --export-map IN.tmx OUT.tmj"},
        // Deep enough to overflow the stack of anything that walks it.
        Refusal{"DeeplyNestedCell",
                [] { return WithCell7(std::string(200000, '[') + std::string(200000, ']')); },
                "lists and objects nest more than 32 deep; a Tiled map never does"},
        Refusal{"HugeCellValue", [] { return WithCell7("\"" + std::string(300000, 'x') + "\""); },
                "the cell at row 0, column 7 holds \"" + std::string(40, 'x') +
                    "...\", which is no gid"},
        Refusal{"CellHoldingAnObject",
                [] {
                  // Long but shallow: the list is the sixth level of the file, well within the 32
                  // allowed, so this case gets past the depth check to the check of the cell. The
                  // message names only the kind of value, not its 100001 numbers.
                  std::string list = "[0";
                  for (int i = 0; i < 100000; ++i) list += ",1";
                  return WithCell7("{\"a\": " + list + "]}");
                },
                "the cell at row 0, column 7 holds an object, which is no gid"}),
    CaseName());

TEST(TiledTool, ImportRefusesATileBeyondTheExportedTileset) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10)
      .Tile("wall.grh", '#', 20)
      .Map("frst1", FixtureWorld::FilledRows('.'))
      .Write();
  const fs::path tmj = world.Root() / "frst1.tmj";
  // This export also writes the tileset of two tiles that the import below checks against.
  ASSERT_EQ(Export(world.Drive(), "frst1", tmj).exitStatus, 0);
  json map = json::parse(ReadBytes(tmj));
  // Gid 3 is well under 480, so only the exported tileset's own count can refuse it. Index 21 is
  // row 1, column 1.
  map["layers"][0]["data"][21] = 3;  // Tiled offers no third tile, but a text editor does
  WriteBytes(tmj, map.dump());
  const fs::path out = world.Root() / "out.map";
  const ToolResult run = Import(tmj, out);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "velmor-tiled: " + tmj.string() +
                         ": the cell at row 1, column 1 holds tile 3, but " +
                         (world.Root() / "velmor-tiles.tsj").string() +
                         " holds 2 tiles, the catalogue it was exported from\n");
  EXPECT_FALSE(fs::exists(out));
}

// An object layer drawn in Tiled is held by no map file: the import names it.
TEST(TiledTool, ImportSaysWhichLayersItLeavesOut) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).Map("frst1", FixtureWorld::FilledRows('.')).Write();
  const fs::path tmj = world.Root() / "frst1.tmj";
  ASSERT_EQ(Export(world.Drive(), "frst1", tmj).exitStatus, 0);
  json map = json::parse(ReadBytes(tmj));
  // The exported map already has the object layer "velmor", empty here. The expected warning names
  // "portals" alone, so that layer must bring no message.
  map["layers"].push_back(
      {{"type", "objectgroup"}, {"name", "portals"}, {"objects", json::array()}});
  WriteBytes(tmj, map.dump());
  const ToolResult run = Import(tmj, world.Root() / "out.map");
  // Leaving a layer out is a warning and not a failure: the tile layer is still imported.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "velmor-tiled: " + tmj.string() +
                         ": warning: the layer \"portals\", an object layer, is left out: a map "
                         "file holds only its tile layer\n");
}

TEST(TiledTool, ExportKeepsTheTilesetOfAnotherWorldsMapsInItsFolder) {
  FixtureWorld first;
  first.Tile("grass.grh", '.', 10).Map("frst1", FixtureWorld::FilledRows('.')).Write();
  // Both worlds name their map frst1 but differ in their tiles, one against two, so their tilesets
  // cannot be the same file.
  FixtureWorld second;
  second.Tile("sand.grh", '.', 40)
      .Tile("rock.grh", '#', 50)
      .Map("frst1", FixtureWorld::FilledRows('.'))
      .Write();
  const fs::path folder = first.Root() / "tiled";
  fs::create_directories(folder);
  ASSERT_EQ(Export(first.Drive(), "frst1", folder / "first.tmj").exitStatus, 0);
  // Kept to show below that the refused export left the first world's tileset as it was.
  const std::string tileset = ReadBytes(folder / "velmor-tiles.tsj");

  const ToolResult run = Export(second.Drive(), "frst1", folder / "second.tmj");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "velmor-tiled: " + (folder / "velmor-tiles.tsj").string() +
                         ": holds other tiles, and first.tmj beside it uses them; export each "
                         "world into a folder of its own\n");
  EXPECT_EQ(ReadBytes(folder / "velmor-tiles.tsj"), tileset);
  // This also matters to the export that follows: first.tmj is then the one map beside the
  // tileset, and it is the one being replaced, so no other map is left with the wrong tiles.
  EXPECT_FALSE(fs::exists(folder / "second.tmj"));
  // The same map exported again after its world changed replaces its tileset.
  EXPECT_EQ(Export(second.Drive(), "frst1", folder / "first.tmj").exitStatus, 0);
}

// Ten cells short. Lines beyond the 240th bring a warning, as
// SaysWhatBecomesOfLinesTheGameReadsOnlyInPart shows, but missing ones stop the export.
TEST(TiledTool, ExportRefusesAShortMapAndWritesNothing) {
  FixtureWorld world;
  world.Tile("grass.grh", '.', 10).MapLines("frst1", std::vector<std::string>(230, "1")).Write();
  const fs::path tmj = world.Root() / "frst1.tmj";
  const ToolResult run = Export(world.Drive(), "frst1", tmj);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "velmor-tiled: maps\\frst1.map: the map ends after 230 lines; the game reads 240\n");
  EXPECT_FALSE(fs::exists(tmj));
  // The tileset must be absent too: the map has to be checked before either file is written, or a
  // refused export would leave a tileset with no map.
  EXPECT_FALSE(fs::exists(world.Root() / "velmor-tiles.tsj"));
}

}  // namespace
}  // namespace velmor::test
