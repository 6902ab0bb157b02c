// velmor-tiled: maps drawn in the Tiled editor.
//
//   velmor-tiled export DRIVE_OR_GAME_DIR MAP OUT.tmj
//   velmor-tiled import IN.tmj OUT.map
//
// export writes the map as a Tiled map and, beside it, the tile catalogue as
// the tileset velmor-tiles.tsj with its picture velmor-tiles.png: tile n at
// id n - 1, 16 to a row, each with the properties "file" (its name in
// tiles\) and "blocks" (boundary.lst marks it with 1). The catalogue, the
// palette, the tile images and the map's lines are all read by the game's own
// procedures on a copy of the game directory. import writes the tile layer
// back as a map file of 240 plain numbers, so export then import gives the
// map file unchanged when each of its lines is a plain tile number. The
// map's portals, signs and encounters become the objects of its layer
// "velmor" (tools/tiled/tiled_objects.h).

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "game/graphics/drawing.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/world/tile_catalogue.h"
#include "hosts/machine/machine.h"
#include "input/plain_file.h"
#include "png/indexed_png.h"
#include "tools/lib/command_line.h"
#include "tools/lib/game_files.h"
#include "tools/lib/game_session.h"
#include "tools/lib/output_file.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/object_export.h"
#include "tools/tiled/tiled_map.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTilesetFile = "velmor-tiles.tsj";
constexpr const char* kTilesetPicture = "velmor-tiles.png";

void Warn(const std::string& subject, const std::string& text) {
  std::cerr << "velmor-tiled: " << subject << ": warning: " << text << "\n";
}

std::string MapFileName(const std::string& map) {
  return "maps\\" + (map.find('.') == std::string::npos ? map + ".map" : map);
}

std::string CellPlace(int cell) {
  return "row " + std::to_string(cell / kMapColumns) + ", column " +
         std::to_string(cell % kMapColumns);
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

struct Tileset {
  std::vector<TiledTile> tiles;
  png::IndexedImage picture;
};

// Each tile as DrawImage puts it at the screen's top-left corner; the
// tileset shows the 16x16 pixels a map cell shows of it.
Tileset ReadTileset(GameSession& session) {
  const int count = static_cast<int>(state.tileCount);
  if (count == 0) throw ToolError("tiles\\: no .grh tile; there is nothing to make a tileset of");
  Tileset tileset;
  png::IndexedImage& picture = tileset.picture;
  const int columns = TilesetColumns(count);
  picture.width = columns * kTileSide;
  picture.height = count / columns * kTileSide;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
  for (const auto& entry : machine::Screen().palette) {
    picture.palette.push_back(
        {png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]), png::SixBitTo8(entry[2])});
  }
  for (int n = 1; n <= count; ++n) {
    const std::string name = TileImageName(n);
    tileset.tiles.push_back({state.tileNames[n], state.tileBlocks[n] == 1});
    ImageFacts facts;
    const auto failure = session.Attempt([&] {
      facts = ReadImageFacts(ImageFileName(name));
      ClearScreen();
      DrawImage(0, 0, name);
    });
    if (failure) {
      Warn(name, "tile " + std::to_string(n) + " cannot be drawn (" +
                     std::string(ErrorText(*failure)) + "); its place in the tileset stays blank");
      continue;
    }
    if (facts.width != kTileSide || facts.height != kTileSide) {
      Warn(name, "tile " + std::to_string(n) + " is " + std::to_string(facts.width) + "x" +
                     std::to_string(facts.height) +
                     ", not 16x16; the tileset shows its top-left 16x16 pixels");
    }
    const int left = (n - 1) % columns * kTileSide;
    const int top = (n - 1) / columns * kTileSide;
    const machine::ScreenState& screen = machine::Screen();
    for (int y = 0; y < kTileSide; ++y) {
      for (int x = 0; x < kTileSide; ++x) {
        picture.pixels[static_cast<std::size_t>((top + y) * picture.width + left + x)] =
            screen.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
      }
    }
  }
  return tileset;
}

// The map's cells as gids, each line read by ReadLine and its number taken
// as LoadMap takes it.
std::vector<int> ReadMapCells(GameSession& session, const std::string& map) {
  const std::string file = MapFileName(map);
  std::vector<std::string> lines;
  session.Run(file, [&] {
    const FileNumber in = OpenFile(file, FileMode::Input);
    while (!AtEnd(in)) lines.push_back(ReadLine(in));
    CloseFile(in);
  });
  if (lines.size() < kMapCells) {
    throw ToolError(file + ": the map ends after " + std::to_string(lines.size()) +
                    " lines; the game reads 240");
  }
  if (lines.size() > kMapCells) {
    Warn(file, "the game reads only the first 240 of its " + std::to_string(lines.size()) +
                   " lines; the rest are not exported");
  }
  const int count = static_cast<int>(state.tileCount);
  std::vector<int> gids;
  int notPlain = 0;
  int firstNotPlain = 0;
  int untiled = 0;
  int firstUntiled = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const std::string& line = lines[static_cast<std::size_t>(cell)];
    const int tile = SlotNumber(ParseNumber(line));
    if (line != std::to_string(tile) && notPlain++ == 0) firstNotPlain = cell;
    if (tile < 0 || tile > count) {
      if (untiled++ == 0) firstUntiled = cell;
      gids.push_back(0);
    } else {
      gids.push_back(tile);
    }
  }
  if (notPlain > 0) {
    const std::string& line = lines[static_cast<std::size_t>(firstNotPlain)];
    Warn(file, Counted(notPlain, " line holds", " lines hold") +
                   " more than a plain tile number (the first is line " +
                   std::to_string(firstNotPlain + 1) + ", \"" + line +
                   "\"); the game reads only the number, and the map keeps only the number");
  }
  if (untiled > 0) {
    Warn(file, Counted(untiled, " cell names", " cells name") +
                   " a tile the catalogue lacks (the first at " + CellPlace(firstUntiled) +
                   ", line " + std::to_string(firstUntiled + 1) +
                   "); such cells are left empty (tile 0) in the Tiled map");
  }
  return gids;
}

// A file that cannot be read as a plain file reads as nothing here.
std::string FileText(const fs::path& file) {
  try {
    return input::ReadPlainFile(file);
  } catch (const input::PlainFileError&) {
    return {};
  }
}

// The tileset beside the map is shared by every map of its folder. Another
// map there that uses a tileset of other tiles (another world's, or this
// one's before its tiles changed) would show wrong tiles once it is
// replaced, so it is kept and the export refused.
void KeepOtherMapsTileset(const fs::path& folder, const fs::path& out, const std::string& text) {
  const fs::path existing = folder / kTilesetFile;
  std::error_code error;
  if (!fs::exists(existing, error) || FileText(existing) == text) return;
  // The same world with tiles appended: every map there keeps its tiles.
  const auto before = TilesetTileFiles(FileText(existing));
  const auto after = TilesetTileFiles(text);
  if (before && after && KeepsEveryTileNumber(*before, *after)) return;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".tmj" || fs::equivalent(entry.path(), out, error)) continue;
    if (FileText(entry.path()).find(kTilesetFile) == std::string::npos) continue;
    throw ToolError(existing.string() + ": holds other tiles, and " +
                    entry.path().filename().string() +
                    " beside it uses them; export each world into a folder of its own");
  }
}

void Export(const std::string& place, const std::string& map, const fs::path& out) {
  GameSession session;
  session.PutGameDirectory(FindGameDirectory(place));
  ResetGameState();
  session.Run("the tile catalogue (tiles\\, boundary.lst)", [] {
    LoadTileCatalogue();
    SetGraphicsMode();
  });
  if (const auto failure = session.Attempt([] { LoadPalette(); })) {
    Warn("colors.pal", std::string(ErrorText(*failure)) +
                           "; the tileset picture has the machine's power-on colours");
  }
  const Tileset tileset = ReadTileset(session);
  const std::vector<int> cells = ReadMapCells(session, map);
  const ExportedObjects objects = ReadMapObjects(session, map);
  for (const std::string& warning : objects.warnings) Warn(map, warning);

  const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  const std::string tilesetText = TiledTilesetJson(
      tileset.tiles, kTilesetPicture, TilesetColumns(static_cast<int>(tileset.tiles.size())));
  KeepOtherMapsTileset(folder, out, tilesetText);
  try {
    png::WriteIndexedPng(folder / kTilesetPicture, tileset.picture);
  } catch (const png::PngError& error) {
    throw ToolError(error.what());
  }
  WriteFileWhole(folder / kTilesetFile, tilesetText);
  WriteFileWhole(out,
                 TiledMapJson(cells, kTilesetFile, objects.objects ? &*objects.objects : nullptr));
}

// The tileset the map names holds the catalogue as it was exported; a cell
// beyond it names a tile the game lacks, which LoadMap would draw as nothing
// it can open.
void CheckAgainstTileset(const ImportedMap& map, const std::string& in) {
  int count = map.tilesetTileCount;
  std::string tileset = "the map's tileset";
  if (count == 0 && !map.tilesetSource.empty()) {
    const fs::path file = fs::path(in).parent_path() / map.tilesetSource;
    count = TilesetTileCount(FileText(file)).value_or(0);
    tileset = file.string();
    if (count == 0) {
      Warn(in, tileset + " cannot be read, so cells are checked only against the game's " +
                   std::to_string(kMaxTiles) + " tiles");
      return;
    }
  }
  if (count == 0) return;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int tile = map.tileNumbers[static_cast<std::size_t>(cell)];
    if (tile > count) {
      throw ToolError(in + ": the cell at " + CellPlace(cell) + " holds tile " +
                      std::to_string(tile) + ", but " + tileset + " holds " +
                      std::to_string(count) + " tiles, the catalogue it was exported from");
    }
  }
}

void Import(const std::string& in, const std::string& out) {
  const ImportedMap map = ReadTiledMap(input::ReadPlainFile(in), in);
  CheckAgainstTileset(map, in);
  for (const std::string& warning : map.warnings) Warn(in, warning);
  // An exported map repeats portal.dat's portals there; said only when it
  // holds any, as an edit to them goes no further than the map.
  if (map.objects && ObjectCount(*map.objects) > 0) {
    Warn(in, "the " + std::to_string(ObjectCount(*map.objects)) + " objects of the layer \"" +
                 kObjectLayerName +
                 "\" are left out: a map file holds only its cells, and portal.dat, speech.dat "
                 "and rndbattl.dat the rest (velmor-build-world writes them there from the layer)");
  }
  for (const std::string& layer : map.otherLayers) {
    Warn(in, "the layer " + layer + ", is left out: a map file holds only its tile layer");
  }
  WriteFileWhole(out, MapFileText(map.tileNumbers));
}

}  // namespace
}  // namespace velmor::tools

int main(int argc, char** argv) {
  CLI::App app("Maps to and from the Tiled editor.", "velmor-tiled");
  app.require_subcommand(1);
  std::string place;
  std::string map;
  std::string in;
  std::string out;
  CLI::App* exportCommand =
      app.add_subcommand("export", "a map file and the tile catalogue as a Tiled map and tileset");
  exportCommand->add_option("DRIVE_OR_GAME_DIR", place, "drive C: or the game directory")
      ->required();
  exportCommand->add_option("MAP", map, "the map, as a portal names it")->required();
  exportCommand->add_option("OUT.tmj", out, "the Tiled map to write; the tileset goes beside it")
      ->required();
  CLI::App* importCommand = app.add_subcommand("import", "a Tiled map as a map file");
  importCommand->add_option("IN.tmj", in, "the Tiled map (JSON)")->required();
  importCommand->add_option("OUT.map", out, "the map file to write")->required();
  return velmor::tools::RunTool(app, argc, argv, [&] {
    if (exportCommand->parsed()) velmor::tools::Export(place, map, out);
    if (importCommand->parsed()) velmor::tools::Import(in, out);
  });
}
