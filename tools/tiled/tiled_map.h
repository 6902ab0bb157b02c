#pragma once
// Maps in the Tiled editor's JSON formats: a map (.tmj) of one tile layer
// "cells", 20x12 cells of 16x16 pixels, and the tileset (.tsj) built from the
// tile catalogue. The tileset has firstgid 1 and tile n at id n - 1, so a
// cell's gid is its tile number; gid 0, Tiled's empty cell, is tile 0.
//
// Reading and writing only: the catalogue and the map files themselves are
// read by the game's own procedures (see main.cpp).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/game_state.h"
#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {

inline constexpr int kMapCells = kMapRows * kMapColumns;

// What the tileset says of one tile of the catalogue.
struct TiledTile {
  std::string file;     // the name in tiles\ (the tile's property "file")
  bool blocks = false;  // boundary.lst marks it with 1 (the property "blocks")
};

// The map: `tileNumbers` holds the 240 cells row by row, each 0 (an empty
// cell) or the number of a tile of the tileset in `tilesetSource`; with
// `objects`, also the object layer "velmor" that holds them.
std::string TiledMapJson(const std::vector<int>& tileNumbers, const std::string& tilesetSource,
                         const MapObjects* objects = nullptr);

// The columns of the tileset picture for `tileCount` tiles. Tiled counts a
// tileset's tiles by its picture, so the picture holds exactly the
// catalogue: rows of 8 to 16 tiles when the count divides so, else one row.
inline constexpr int kWidestTilesetRow = 16;
int TilesetColumns(int tileCount);

// The tile count of a tileset file (.tsj), or nothing when it holds none.
std::optional<int> TilesetTileCount(std::string_view text);

// The "file" property of each tile of a tileset file, in tile-number order
// (empty for a tile without one), or nothing when it cannot be read.
std::optional<std::vector<std::string>> TilesetTileFiles(std::string_view text);

// Whether a tileset of the tiles `before` may be replaced by one of `after`
// under maps that use it: every tile keeps its number (tiles were only
// appended, or none changed).
bool KeepsEveryTileNumber(const std::vector<std::string>& before,
                          const std::vector<std::string>& after);

// The tileset: `tiles` in tile-number order, their images laid out in
// `columns` columns of the image file `imageFile`.
std::string TiledTilesetJson(const std::vector<TiledTile>& tiles, const std::string& imageFile,
                             int columns);

struct ImportedMap {
  std::vector<int> tileNumbers;       // 240 cells row by row
  std::vector<std::string> warnings;  // what was changed to make a map file of it
  std::string tilesetSource;          // the tileset's file, as the map names it; empty if embedded
  int tilesetTileCount = 0;           // an embedded tileset's tile count; 0 when not known
  // The object layer "velmor", when the map has one.
  std::optional<MapObjects> objects;
  // The layers besides these two ("\"paths\", an object layer"), which no
  // game file holds.
  std::vector<std::string> otherLayers;
};

// A Tiled map's one tile layer as tile numbers. The layer must be 20x12 and
// hold CSV data (a JSON array) or base64 data without compression. Flip and
// rotation flags are cleared with a warning, since the game draws tiles one
// way only; an empty cell becomes tile 0 with a warning. Everything else
// that is not such a map throws ToolError naming `source`.
ImportedMap ReadTiledMap(std::string_view text, const std::string& source);

// A map file: 240 lines of plain decimal tile numbers, each ended by CR LF.
std::string MapFileText(const std::vector<int>& tileNumbers);

}  // namespace velmor::tools
