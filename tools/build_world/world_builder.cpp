#include "tools/build_world/world_builder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "input/plain_file.h"
#include "png/indexed_png.h"
#include "tools/build_world/staged_files.h"
#include "tools/check/world_checker.h"
#include "tools/lib/bundled_battle.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/grh_image.h"
#include "tools/lib/palette_match.h"
#include "tools/lib/palette_text.h"
#include "tools/lib/tile_order.h"
#include "tools/lib/tool_error.h"
#include "tools/lib/world_facts.h"
#include "tools/lib/world_sources.h"
#include "tools/tiled/drawn_portals_check.h"
#include "tools/tiled/drawn_sections.h"
#include "tools/tiled/tiled_map.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

constexpr int kTileSide = 16;
constexpr std::uint8_t kTransparent = 255;
// The hero is drawn from these four files whatever else the world holds.
constexpr std::array<const char*, 4> kHeroSprites = {"ashup", "ashrt", "ashdn", "ashlt"};
// Copied as they are, apart from their line ends.
constexpr std::array<const char*, 3> kRequiredTextFiles = {"portal.dat", "rndbattl.dat",
                                                           "walk.dat"};
constexpr std::array<const char*, 1> kOptionalTextFiles = {"speech.dat"};

// The pictures the game draws from its own directory, and where the
// largest use of each stands on the 320x200 screen: the box at (0, 130);
// the frame of the item list at (20, 20), whose ten rows put menubtm at
// y = 97.
struct ScreenPiece {
  const char* name;
  int x;
  int y;
};
constexpr std::array<ScreenPiece, 4> kScreenPieces = {
    ScreenPiece{"menutop", 20, 20}, ScreenPiece{"menumid", 20, 90}, ScreenPiece{"menubtm", 20, 97},
    ScreenPiece{"diagbox", 0, 130}};
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

std::string ReadSource(const fs::path& path) { return input::ReadPlainFile(path); }

// By place, not by the PNG's own palette, so the file may be re-saved by any
// editor: pixel n of the 16x16 picture is colour n.
std::vector<Rgb8> WorldPalette(const fs::path& path) {
  if (!fs::exists(path))
    throw ToolError(path.string() + ": missing (it holds the world's colours)");
  return ReadPalettePicture(path);
}

// Every pixel by its colour in the world palette, whatever indices the PNG's
// editor gave it; a colour the palette lacks is refused.
png::IndexedImage ReadPicture(const fs::path& path, const PaletteForMatching& palette) {
  png::IndexedImage image = ReadPictureInPalette(path, palette);
  CheckFitsGrh(image, path.string());
  return image;
}

void CheckArtSize(const png::IndexedImage& image, const fs::path& path) {
  if (image.width != kTileSide || image.height != kTileSide) {
    throw ToolError(path.string() + ": " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ", tiles and sprites are 16x16");
  }
}

png::IndexedImage ReadArt(const fs::path& path, const PaletteForMatching& palette) {
  png::IndexedImage image = ReadPicture(path, palette);
  CheckArtSize(image, path);
  return image;
}

// A tile is drawn whole, so a pixel of colour 255 (a transparent one, or one
// in the palette's colour 255) would show that colour of colors.pal.
png::IndexedImage ReadTileArt(const fs::path& path, const PaletteForMatching& palette) {
  const png::ColourPicture picture = ReadColours(path);
  png::IndexedImage image = MatchToPalette(picture, palette, path.string());
  CheckArtSize(image, path);
  const auto first = std::find(image.pixels.begin(), image.pixels.end(), kTransparent);
  if (first == image.pixels.end()) return image;
  const auto count = std::count(image.pixels.begin(), image.pixels.end(), kTransparent);
  const auto at = static_cast<std::size_t>(first - image.pixels.begin());
  const png::Rgba& shown = picture.pixels[at];
  throw ToolError(path.string() + ": " + std::to_string(count) +
                  (count == 1 ? " pixel" : " pixels") +
                  " transparent or in colour 255, which only sprites may use (their see-through "
                  "colour; a tile is drawn whole). The first is at x " +
                  std::to_string(at % kTileSide) + ", y " + std::to_string(at / kTileSide) + ", " +
                  (shown.a == 0 ? std::string("fully transparent")
                                : Hex(shown) + ", colour 255 of " + palette.name));
}

// Every picture of the art in colours the palette lacks, named at once: a
// changed palette entry touches every picture drawn with the old colour.
void CheckArtColours(const fs::path& sourceDir, const PaletteForMatching& palette) {
  std::vector<std::string> refusals;
  std::vector<fs::path> pictures;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(sourceDir / "art", error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".png" &&
        it->path() != sourceDir / "art" / "palette.png") {
      pictures.push_back(it->path());
    }
  }
  std::sort(pictures.begin(), pictures.end());
  for (const fs::path& picture : pictures) {
    try {
      ReadPictureInPalette(picture, palette);
    } catch (const ToolError& refusal) {
      // Other faults of a picture are said where it is built.
      const std::string text = refusal.what();
      if (text.find(" does not hold;") != std::string::npos) refusals.push_back(text);
    }
  }
  if (refusals.size() < 2) return;
  std::string text = std::to_string(refusals.size()) + " pictures hold colours " + palette.name +
                     " does not; if palette entries changed, velmor-palette remap OLD " +
                     palette.name +
                     " PICTURE.png... recolours them (OLD: colors.pal of the last build):";
  for (const std::string& refusal : refusals) text += "\n  " + refusal;
  throw ToolError(text);
}

void WriteTiles(const fs::path& sourceDir, const fs::path& gameDir,
                const std::vector<TileSource>& tiles, const PaletteForMatching& palette) {
  std::string marks;
  std::vector<std::string> order;
  for (const TileSource& tile : tiles) {
    order.push_back(tile.file);
    if (!fs::exists(sourceDir / "art" / tile.art)) {
      throw ToolError((sourceDir / "tiles.txt").string() + ":" + std::to_string(tile.line) +
                      ": the art of tile " + std::to_string(tile.number) + ", " +
                      (sourceDir / "art" / tile.art).string() + ", is missing");
    }
    const png::IndexedImage image = ReadTileArt(sourceDir / "art" / tile.art, palette);
    WriteStaged(gameDir / "tiles" / tile.file, EncodeGrh(image));
    marks += std::to_string(tile.blocks) + "\r\n";
  }
  WriteStaged(gameDir / "boundary.lst", marks);
  WriteStaged(gameDir / kTileOrderFile, TileOrderText(order));
  // Dated only once every tile is written, in catalogue order.
  DateTilesInOrder(gameDir / "tiles", order);
}

void MakeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw ToolError(folder.string() + ": " + error.message());
}

std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void WriteSprites(const fs::path& sourceDir, const fs::path& gameDir,
                  const PaletteForMatching& palette) {
  const fs::path folder = sourceDir / "art" / "chars";
  for (const char* hero : kHeroSprites) {
    if (!fs::exists(folder / (std::string(hero) + ".png"))) {
      throw ToolError((folder / (std::string(hero) + ".png")).string() +
                      ": missing; the hero is drawn from it");
    }
  }
  for (const fs::path& art : FilesEndingIn(folder, ".png")) {
    const std::string name = art.stem().string() + ".grh";
    if (!IsDosName(name)) throw ToolError(art.string() + ": not a lower-case DOS name");
    WriteStaged(gameDir / "tiles" / "chars" / name, EncodeGrh(ReadArt(art, palette)));
  }
}

// The menus' lettering: art/font00/NAME.png becomes font00\NAME.grh. Glyphs
// are drawn opaque, so any size and any colour will do; a missing one stops
// the game the first time a menu shows its letter.
void WriteGlyphs(const fs::path& sourceDir, const fs::path& gameDir,
                 const PaletteForMatching& palette) {
  const fs::path folder = sourceDir / "art" / "font00";
  for (const std::string& glyph : RequiredGlyphNames()) {
    if (!fs::exists(folder / (glyph + ".png"))) {
      throw ToolError((folder / (glyph + ".png")).string() +
                      ": missing; the menus draw this character from it");
    }
  }
  for (const fs::path& art : FilesEndingIn(folder, ".png")) {
    const std::string glyph = art.stem().string();
    if (!IsGlyphName(glyph)) throw ToolError(art.string() + ": not a glyph name");
    WriteStaged(gameDir / "font00" / (glyph + ".grh"), EncodeGrh(ReadPicture(art, palette)));
  }
}

// The menu frame pieces and the dialogue box: art/ui/NAME.png becomes
// NAME.grh in the game directory.
void WriteScreenPieces(const fs::path& sourceDir, const fs::path& gameDir,
                       const PaletteForMatching& palette) {
  for (const ScreenPiece& piece : kScreenPieces) {
    const fs::path art = sourceDir / "art" / "ui" / (std::string(piece.name) + ".png");
    if (!fs::exists(art)) throw ToolError(art.string() + ": missing; the game draws it");
    const png::IndexedImage image = ReadPicture(art, palette);
    if (piece.x + image.width > kScreenWidth || piece.y + image.height > kScreenHeight) {
      throw ToolError(art.string() + ": " + std::to_string(image.width) + "x" +
                      std::to_string(image.height) + " drawn at (" + std::to_string(piece.x) +
                      ", " + std::to_string(piece.y) + ") would not fit on the screen");
    }
    WriteStaged(gameDir / (std::string(piece.name) + ".grh"), EncodeGrh(image));
  }
}

// The battle program's pictures: art/battle/NAME.png becomes battle\NAME.grh,
// any size that fits the screen.
void WriteBattlePictures(const fs::path& sourceDir, const fs::path& gameDir,
                         const PaletteForMatching& palette) {
  const fs::path folder = sourceDir / "art" / "battle";
  const std::vector<fs::path> pictures = FilesEndingIn(folder, ".png");
  if (pictures.empty()) return;
  MakeFolder(gameDir / "battle");
  for (const fs::path& art : pictures) {
    const std::string name = art.stem().string() + ".grh";
    if (!IsDosName(name)) throw ToolError(art.string() + ": not a lower-case DOS name");
    const png::IndexedImage image = ReadPicture(art, palette);
    if (image.width > kScreenWidth || image.height > kScreenHeight) {
      throw ToolError(art.string() + ": larger than the screen");
    }
    WriteStaged(gameDir / "battle" / name, EncodeGrh(image));
  }
}

// Lines wider than the box run over its frame and off the screen.
void CheckDialogueLines(const fs::path& script, const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kDialogueColumns) {
      throw ToolError(script.string() + ":" + std::to_string(i + 1) + ": " +
                      std::to_string(lines[i].size()) + " characters, a box line holds " +
                      std::to_string(kDialogueColumns));
    }
  }
}

// A map drawn in Tiled and saved beside the grids: its one tile layer, each
// gid a tile number of tiles.txt (the tileset velmor-tiled export writes),
// and the layer "velmor" of its portals when it has one.
ImportedMap ReadTiledSource(const fs::path& file, const std::vector<TileSource>& tiles) {
  ImportedMap map = ReadTiledMap(ReadSource(file), file.string());
  // Any other layer would be lost without a word.
  if (!map.otherLayers.empty()) {
    throw ToolError(file.string() + ": the layer " + map.otherLayers.front() +
                    ", which the builder cannot use: a map is its one tile layer and the object "
                    "layer \"" +
                    kObjectLayerName +
                    "\" of its portals. Delete the layer (or keep it in another file)");
  }
  for (std::size_t cell = 0; cell < map.tileNumbers.size(); ++cell) {
    const int tile = map.tileNumbers[cell];
    const std::string place = "the cell at row " + std::to_string(cell / kMapColumns) +
                              ", column " + std::to_string(cell % kMapColumns);
    if (tile == 0) {
      throw ToolError(file.string() + ": " + place +
                      " is empty; the game has no tile 0 to draw there");
    }
    if (tile > static_cast<int>(tiles.size())) {
      throw ToolError(file.string() + ": " + place + " holds tile " + std::to_string(tile) +
                      ", but tiles.txt lists " + std::to_string(tiles.size()) + " tiles");
    }
  }
  for (const std::string& warning : map.warnings) {
    std::cerr << "velmor-build-world: " << file.string() << ": warning: " << warning << "\n";
  }
  return map;
}

// The tileset Tiled shows beside the maps, exported before tiles.txt last
// changed, offers the old tiles: said once for each tileset, with how to
// refresh it.
void WarnOfStaleTilesets(const std::vector<fs::path>& tiledMaps,
                         const std::vector<TileSource>& tiles, const fs::path& driveDir) {
  std::vector<std::string> files;
  for (const TileSource& tile : tiles) files.push_back(tile.file);
  std::set<fs::path> said;
  for (const fs::path& map : tiledMaps) {
    std::string source;
    try {
      source = ReadTiledMap(ReadSource(map), map.string()).tilesetSource;
    } catch (const std::exception&) {
      continue;  // refused when the map itself is read
    }
    if (source.empty()) continue;
    const fs::path tileset = map.parent_path() / source;
    if (!said.insert(tileset).second) continue;
    std::optional<std::vector<std::string>> shown;
    try {
      shown = TilesetTileFiles(ReadSource(tileset));
    } catch (const std::exception&) {
    }
    if (shown == files) continue;
    std::cerr << "velmor-build-world: " << tileset.string() << ": warning: "
              << (shown ? "holds " + std::to_string(shown->size()) + " tiles" : "cannot be read")
              << " and tiles.txt lists " << files.size()
              << (shown && shown->size() == files.size() ? " others" : "")
              << ", so Tiled offers other tiles than the world's; refresh it after this build with "
              << "velmor-tiled export " << driveDir.string() << " " << map.stem().string() << " "
              << map.string() << "\n";
  }
}

// maps/NAME.txt (a grid of tile symbols) or maps/NAME.tmj (a Tiled map),
// one of the two for each map. Returns the world's map names and the
// portals drawn in Tiled.
struct BuiltMaps {
  std::set<std::string> names;
  std::vector<DrawnMap> objects;
};

BuiltMaps WriteMaps(const fs::path& sourceDir, const fs::path& gameDir,
                    const std::vector<TileSource>& tiles, const fs::path& driveDir) {
  std::map<char, int> tileBySymbol;
  for (const TileSource& tile : tiles) tileBySymbol[tile.symbol] = tile.number;
  const fs::path folder = sourceDir / "maps";
  std::vector<fs::path> sources = FilesEndingIn(folder, ".txt");
  const std::vector<fs::path> tiledMaps = FilesEndingIn(folder, ".tmj");
  sources.insert(sources.end(), tiledMaps.begin(), tiledMaps.end());
  // Tiled saves maps in its XML form unless told otherwise; such a map would
  // simply be missing from the world.
  for (const fs::path& xml : FilesEndingIn(folder, ".tmx")) {
    const std::string tmj = "maps/" + xml.stem().string() + ".tmj";
    throw ToolError(xml.string() +
                    ": Tiled's XML form, which the builder does not read; save it as " + tmj +
                    " (Tiled: File > Export As, JSON map files) or run tiled --export-map " +
                    xml.string() + " " + (folder / (xml.stem().string() + ".tmj")).string());
  }
  BuiltMaps built;
  std::set<std::string>& names = built.names;
  for (const fs::path& source : sources) {
    const std::string name = source.stem().string();
    if (!IsDosName(name) || name.find('.') != std::string::npos) {
      throw ToolError(source.string() + ": a map name is 1 to 8 characters of a-z, 0-9, _ or -");
    }
    if (!names.insert(name).second) {
      throw ToolError(source.string() + ": maps/" + name + ".txt describes the same map; keep " +
                      "one of the two (a map drawn in Tiled replaces its grid)");
    }
    std::vector<int> cells;
    if (source.extension() == ".tmj") {
      ImportedMap map = ReadTiledSource(source, tiles);
      cells = std::move(map.tileNumbers);
      if (map.objects) built.objects.push_back({name, source, std::move(*map.objects)});
    } else {
      cells = ParseMapGrid(ReadSource(source), tileBySymbol, source.string());
    }
    std::string lines;
    for (const int tile : cells) lines += std::to_string(tile) + "\r\n";
    WriteStaged(gameDir / "maps" / (name + ".map"), lines);
  }
  WarnOfStaleTilesets(tiledMaps, tiles, driveDir);
  if (names.count("frst1") == 0) {
    throw ToolError((folder / "frst1.txt").string() + ": missing; the game starts on frst1");
  }
  return built;
}

// The world's own battle program when its sources hold one, else the one
// named (the bundled program). Either way every built world can fight.
fs::path PlaceBattleProgram(const fs::path& sourceDir, const fs::path& gameDir,
                            const std::optional<fs::path>& battleProgram) {
  fs::path program = sourceDir / "battle.exe";
  if (!fs::exists(program)) {
    if (!battleProgram) {
      throw ToolError(
          "battle.exe: the sources hold none and the bundled battle program is not "
          "beside the tools; name one with --battle");
    }
    program = *battleProgram;
  }
  std::error_code error;
  fs::copy_file(program, gameDir / "battle.exe", error);
  if (error) throw ToolError(program.string() + ": " + error.message());
  fs::permissions(gameDir / "battle.exe",
                  fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, error);
  return program;
}

// world.txt: what the world says of itself to the tools, checked here so
// that a mistyped setting is named at once.
void WriteWorldFacts(const fs::path& sourceDir, const fs::path& gameDir) {
  const fs::path file = sourceDir / kWorldFactsFile;
  if (!fs::exists(file)) return;
  const std::string text = ReadSource(file);
  if (const int line = ParseWorldFacts(text).unknownLine; line > 0) {
    throw ToolError(file.string() + ":" + std::to_string(line) + ": " + kUnknownWorldFact);
  }
  WriteStaged(gameDir / kWorldFactsFile, ToCrLf(text));
}

// The lines of each text file that the objects of a Tiled map made.
using DrawnFiles = std::map<std::string, std::vector<DrawnLines>>;

// portal.dat, speech.dat and rndbattl.dat also take the portals, signs and
// encounter regions drawn in Tiled; returns where they went.
DrawnFiles WriteTextFiles(const fs::path& sourceDir, const fs::path& gameDir,
                          const BuiltMaps& maps) {
  DrawnFiles drawn;
  auto write = [&](const std::string& name, const std::string& source) {
    BuiltTextFile built{source, {}};
    if (name == "portal.dat") {
      built = WithDrawnPortals(source, sourceDir / name, maps.objects, maps.names);
    } else if (name == "speech.dat") {
      built = WithDrawnSigns(source, sourceDir / name, maps.objects);
    } else if (name == "rndbattl.dat") {
      built = WithDrawnEncounters(source, sourceDir / name, maps.objects);
    }
    drawn[name] = std::move(built.drawn);
    WriteStaged(gameDir / name, ToCrLf(built.text));
  };
  // A missing one is left out, and the checker's checks name it as the game
  // would meet it.
  for (const char* name : kRequiredTextFiles) {
    if (fs::exists(sourceDir / name)) write(name, ReadSource(sourceDir / name));
  }
  // speech.dat may be missing from the sources; signs drawn in Tiled with a
  // text give the world one.
  const bool signTexts =
      std::any_of(maps.objects.begin(), maps.objects.end(), [](const DrawnMap& map) {
        return std::any_of(map.objects.signs.begin(), map.objects.signs.end(),
                           [](const SignObject& sign) { return sign.hasText; });
      });
  for (const char* name : kOptionalTextFiles) {
    const bool held = fs::exists(sourceDir / name);
    const std::string text = held ? ReadSource(sourceDir / name) : std::string();
    if (held) CheckDialogueLines(sourceDir / name, text);
    if (held || signTexts) write(name, text);
  }
  return drawn;
}

// Every file beneath `folder`, relative to it.
std::set<fs::path> FilesBeneath(const fs::path& folder) {
  std::set<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) files.insert(fs::relative(it->path(), folder, error));
  }
  return files;
}

// The same bytes and, for a tile, whose date numbers it, the same date.
bool SameFile(const fs::path& staged, const fs::path& placed, bool dated) {
  if (!SameBytes(staged, placed)) return false;
  if (!dated) return true;
  std::error_code error;
  const auto stagedTime = fs::last_write_time(staged, error);
  if (error) return false;
  const auto placedTime = fs::last_write_time(placed, error);
  return !error && stagedTime == placedTime;
}

// The staged build into the game directory file by file: only files whose
// bytes or dates changed are replaced (each renamed into place whole), and
// files the build no longer makes are removed. A running game, which reads
// every file anew, sees exactly what changed.
int UpdateChangedFiles(const fs::path& staging, const fs::path& gameDir) {
  const std::set<fs::path> built = FilesBeneath(staging);
  int changed = 0;
  std::error_code error;
  for (const fs::path& file : built) {
    const fs::path target = gameDir / file;
    if (SameFile(staging / file, target, file.parent_path() == "tiles")) continue;
    MakeFolder(target.parent_path());
    SyncStaged(staging / file);
    fs::rename(staging / file, target, error);
    if (error) throw ToolError(target.string() + ": " + error.message());
    ++changed;
  }
  // A left-over tile would still be numbered by the game; the files the
  // game itself writes in its directory (tile.lst, the battle's hand-off,
  // scratch files) are its own business while it runs.
  for (const fs::path& file : FilesBeneath(gameDir)) {
    if (built.count(file) || !file.has_parent_path()) continue;
    fs::remove(gameDir / file, error);
    ++changed;
  }
  fs::remove_all(staging, error);
  return changed;
}

// Where a finding of the checker on the staged world is to be mended: the
// source a game file is made from line for line (the text files, a section
// written from objects by the Tiled map that holds them; a map's grid, a
// row to 20 lines), else the file in the game directory to be.
std::string PlaceToMend(const Finding& finding, const fs::path& sourceDir, const fs::path& gameDir,
                        const DrawnFiles& drawnFiles, int* line) {
  *line = finding.line;
  if (finding.file.rfind(sourceDir.string(), 0) == 0) return finding.file;
  const fs::path file(finding.file);
  if (const auto drawn = drawnFiles.find(file.string()); drawn != drawnFiles.end()) {
    for (const DrawnLines& section : drawn->second) {
      if (*line >= section.firstLine && *line <= section.lastLine) {
        *line = 0;
        return section.source.string();
      }
    }
  }
  for (const char* name : {"portal.dat", "rndbattl.dat", "walk.dat", "speech.dat"}) {
    if (file == name) return (sourceDir / name).string();
  }
  if (file.parent_path() == "maps" && file.extension() == ".map") {
    const fs::path grid = sourceDir / "maps" / (file.stem().string() + ".txt");
    const fs::path tiled = sourceDir / "maps" / (file.stem().string() + ".tmj");
    if (fs::exists(grid)) {
      if (*line > 0) *line = (*line - 1) / kMapColumns + 1;
      return grid.string();
    }
    if (fs::exists(tiled)) {
      *line = 0;
      return tiled.string();
    }
  }
  return (gameDir / file).string();
}

// The checker's checks on the staged world, as velmor-check makes them:
// every finding is printed, and an error stops the build.
void CheckStagedWorld(const fs::path& staging, const fs::path& sourceDir, const fs::path& gameDir,
                      const DrawnFiles& drawnFiles) {
  const Findings findings = CheckWorld(staging, sourceDir);
  for (const Finding& finding : findings.All()) {
    int line = 0;
    const std::string place = PlaceToMend(finding, sourceDir, gameDir, drawnFiles, &line);
    std::cerr << place << (line > 0 ? ":" + std::to_string(line) : "")
              << (finding.severity == Severity::Error ? ": error: " : ": warning: ")
              << finding.message << "\n";
  }
  const int errors = findings.ErrorCount();
  if (errors > 0) {
    throw ToolError(std::to_string(errors) + (errors == 1 ? " error" : " errors") +
                    " above would stop the game or the story; nothing was built");
  }
}

}  // namespace

int BuildWorld(const fs::path& sourceDir, const fs::path& driveDir,
               const std::optional<fs::path>& battleProgram, BuildMode mode) {
  const fs::path tileList = sourceDir / "tiles.txt";
  if (!fs::exists(tileList)) {
    throw ToolError(tileList.string() + ": missing; a world's sources list their tiles in it");
  }
  const std::vector<TileSource> tiles = ParseTileList(ReadSource(tileList), tileList.string());
  const std::vector<Rgb8> colours = WorldPalette(sourceDir / "art" / "palette.png");
  const PaletteForMatching palette =
      PaletteOf(colours, (sourceDir / "art" / "palette.png").string());

  const fs::path staging = driveDir / "velmor.part";
  const fs::path gameDir = driveDir / "velmor";
  std::error_code error;
  fs::remove_all(staging, error);
  MakeFolder(staging / "tiles" / "chars");
  MakeFolder(staging / "maps");
  MakeFolder(staging / "font00");
  fs::path battle;
  try {
    CheckArtColours(sourceDir, palette);
    WriteTiles(sourceDir, staging, tiles, palette);
    WriteSprites(sourceDir, staging, palette);
    WriteGlyphs(sourceDir, staging, palette);
    WriteScreenPieces(sourceDir, staging, palette);
    WriteBattlePictures(sourceDir, staging, palette);
    const BuiltMaps maps = WriteMaps(sourceDir, staging, tiles, driveDir);
    const DrawnFiles drawnFiles = WriteTextFiles(sourceDir, staging, maps);
    CheckGameFindsDrawnPortals(staging, maps.objects);
    WriteWorldFacts(sourceDir, staging);
    WriteStaged(staging / "colors.pal", ColorsPalText(colours));
    battle = PlaceBattleProgram(sourceDir, staging, battleProgram);
    CheckStagedWorld(staging, sourceDir, gameDir, drawnFiles);
  } catch (...) {
    fs::remove_all(staging, error);
    throw;
  }
  // A battle program put into the game directory by hand would be lost
  // without a word; say where one belongs so that it survives a build.
  const fs::path oldBattle = gameDir / "battle.exe";
  if (fs::exists(oldBattle) && !SameBytes(oldBattle, staging / "battle.exe")) {
    std::cerr << "velmor-build-world: " << oldBattle.string() << ": warning: replaced by "
              << battle.string() << "; a world's own battle program belongs in its sources, as "
              << (sourceDir / "battle.exe").string() << "\n";
  }
  if (mode == BuildMode::UpdateChanged && fs::is_directory(gameDir)) {
    return UpdateChangedFiles(staging, gameDir);
  }
  const std::set<fs::path> staged = FilesBeneath(staging);
  for (const fs::path& file : staged) SyncStaged(staging / file);
  const int files = static_cast<int>(staged.size());
  fs::remove_all(gameDir, error);
  if (error) throw ToolError(gameDir.string() + ": cannot be replaced: " + error.message());
  fs::rename(staging, gameDir, error);
  if (error) throw ToolError(gameDir.string() + ": " + error.message());
  return files;
}

}  // namespace velmor::tools
