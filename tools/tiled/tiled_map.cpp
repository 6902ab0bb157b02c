/*
 * Converts between the 240 tile numbers of a game map and Tiled's JSON for maps and tilesets. On
 * the way in, MapReader parses the text, checks the map's form, its one tileset and its one tile
 * layer, decodes the cells and turns gids into tile numbers; what the game cannot use is refused
 * with a ToolError, and what can be dropped becomes a warning. On the way out, the JSON is built
 * in memory and the cells are put into its text last. The tileset functions read an exported
 * tileset back leniently, giving nothing instead of throwing, so a caller can compare two
 * catalogues.
 */
#include "tools/tiled/tiled_map.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "game/shell/game_state.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/quoted_text.h"
#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {
namespace {

using Json = nlohmann::ordered_json;

// Tiled keeps a cell's flips and rotation in the top four bits of its gid.
constexpr std::uint32_t kFlagBits = 0xF0000000u;
// A base64 layer holds each gid as four bytes, lowest first, so 240 cells take 960 bytes.
constexpr std::size_t kBase64CellBytes = 4;

// The version of Tiled's JSON formats these files follow.
constexpr const char* kFormatVersion = "1.10";
// Stands in the JSON tree where the cell list belongs. The indented dump would put every cell on a
// line of its own, so TiledMapJson replaces this string with the output of CellRows after dumping.
constexpr const char* kCellsPlaceholder = "@velmor-cells@";

// Rows and columns count from 0: cell 45 is row 2, column 5.
std::string CellPlace(int cell) {
  return "row " + std::to_string(cell / kMapColumns) + ", column " +
         std::to_string(cell % kMapColumns);
}

// The tile layer's cells, 20 to a line, so the file reads like the map.
std::string CellRows(const std::vector<int>& tileNumbers) {
  std::string rows = "[";
  for (std::size_t cell = 0; cell < tileNumbers.size(); ++cell) {
    // Each cell whose index divides by the column count starts a new line, so cells 0, 20 and 40
    // do.
    rows += cell % kMapColumns == 0 ? "\n        " : " ";
    rows += std::to_string(tileNumbers[cell]);
    if (cell + 1 < tileNumbers.size()) rows += ",";
  }
  return rows + "\n      ]";
}

// Tiled writes a map nested a few levels deep; anything far deeper is no
// map, and refused before the JSON reader or a message walks it.
constexpr int kDeepestNesting = 32;

// Lists and objects are only named, never written out, and strings are cut by Quoted, so a message
// stays short whatever the file holds. That leaves just numbers, true, false and null for dump.
std::string Shown(const Json& value) {
  if (value.is_array()) return "a list of " + std::to_string(value.size()) + " values";
  if (value.is_object()) return "an object";
  if (value.is_string()) return "\"" + Quoted(value.get_ref<const std::string&>()) + "\"";
  return Quoted(value.dump());
}

// How deep lists and objects nest, strings skipped, stopping once past
// `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  // The result never exceeds limit + 1, which is enough for callers that only ask whether the
  // limit was passed. The text "[[1]]" gives 2.
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets behind it are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Parsing happens in the constructor and conversion in Read, so a reader that exists holds
// well-formed JSON, though not yet a valid map. Every refusal goes through Refuse, which puts the
// source's name in front.
class MapReader {
 public:
  MapReader(std::string_view text, std::string source) : source_(std::move(source)) {
    // A first character of "<" after blanks means XML, which the JSON reader would report only as
    // a syntax error; this message tells the user how to convert the file.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<') {
      Refuse(
          "a Tiled map in XML (.tmx); save it as JSON instead (File, Export As, .tmj), or "
          "run tiled --export-map IN.tmx OUT.tmj");
    }
    if (NestingDepth(text, kDeepestNesting) > kDeepestNesting) {
      Refuse("lists and objects nest more than " + std::to_string(kDeepestNesting) +
             " deep; a Tiled map never does");
    }
    try {
      map_ = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
      // A syntax error, or a number too large for any JSON reader (out_of_range).
      std::string reason = error.what();
      // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
      if (const std::size_t end = reason.find("] "); end != std::string::npos) {
        reason.erase(0, end + 2);
      }
      Refuse("not valid JSON: " + (reason.size() > 4 * kLongestQuote
                                       ? reason.substr(0, 4 * kLongestQuote) + "..."
                                       : reason));
    }
  }

  ImportedMap Read() {
    if (!map_.is_object()) Refuse("not a Tiled map (its JSON is no object)");
    // A file without a type passes as a map. Text can be dereferenced in the message below because
    // only a type that is present can differ from "map".
    if (Text(map_, "type").value_or("map") != "map") {
      Refuse("a Tiled " + Quoted(*Text(map_, "type")) + ", not a map");
    }
    const auto infinite = map_.find("infinite");
    // The kind is tested before get<bool>, which would throw the library's own exception here,
    // outside the constructor's try block.
    if (infinite != map_.end() && !infinite->is_boolean())
      Refuse("\"infinite\" is not true or false");
    if (infinite != map_.end() && infinite->get<bool>()) {
      Refuse("an infinite map; the game's maps are 20x12 (untick Infinite in the map properties)");
    }
    if (const auto orientation = Text(map_, "orientation");
        orientation && *orientation != "orthogonal") {
      Refuse("an " + Quoted(*orientation) + " map; the game's maps are orthogonal");
    }
    ImportedMap imported;
    // FirstGid and TheTileLayer also fill in the tileset facts, the objects and the names of the
    // other layers in imported. The layer's size is checked before its data is decoded.
    const int firstGid = FirstGid(&imported);
    const Json& layer = TheTileLayer(&imported);
    CheckLayerSize(layer);
    const std::vector<std::uint32_t> gids = LayerGids(layer);
    Tally flipped;
    Tally empty;
    // LayerGids returns exactly kMapCells values or refuses, so indexing by cell stays in range.
    for (int cell = 0; cell < kMapCells; ++cell) {
      std::uint32_t gid = gids[static_cast<std::size_t>(cell)];
      if ((gid & kFlagBits) != 0) flipped.Add(cell);
      // The flags must go before the range test: 0x80000005 is a flipped tile with gid 5, and
      // would otherwise look far too large. A cell with flags but no tile is counted in both
      // tallies.
      gid &= ~kFlagBits;
      int tile = 0;
      if (gid == 0) {
        // The first comparison keeps the unsigned subtraction in the second from wrapping round
        // for gids below firstGid.
        empty.Add(cell);
      } else if (gid < static_cast<std::uint32_t>(firstGid) ||
                 gid - static_cast<std::uint32_t>(firstGid) >=
                     static_cast<std::uint32_t>(kMaxTiles)) {
        Refuse("the cell at " + CellPlace(cell) + " holds gid " + std::to_string(gid) +
               ", which is no tile of the catalogue (tiles 1 to " + std::to_string(kMaxTiles) +
               " are gids " + std::to_string(firstGid) + " to " +
               std::to_string(firstGid + kMaxTiles - 1) + ")");
      } else {
        // Tile numbers start at 1 wherever the tileset's gids start: with firstGid 101, gid 105 is
        // tile 5.
        tile = static_cast<int>(gid - static_cast<std::uint32_t>(firstGid)) + 1;
      }
      imported.tileNumbers.push_back(tile);
    }
    if (flipped.count > 0) {
      imported.warnings.push_back(flipped.Text("flipped or rotated") +
                                  "; the game draws every tile one way, so the flags were dropped");
    }
    if (empty.count > 0) {
      imported.warnings.push_back(empty.Text("empty") +
                                  "; each became tile 0, which the game cannot draw");
    }
    return imported;
  }

 private:
  // Keeps only a count and the first cell, so many like cells give a single warning, such as "3
  // cells are empty (the first at row 2, column 5)".
  struct Tally {
    int count = 0;
    int first = 0;
    void Add(int cell) {
      if (count++ == 0) first = cell;
    }
    std::string Text(const std::string& what) const {
      return std::to_string(count) + (count == 1 ? " cell is " : " cells are ") + what +
             " (the first at " + CellPlace(first) + ")";
    }
  };

  // As it never returns, code after a failed check can rely on the tested condition without an
  // else.
  [[noreturn]] void Refuse(const std::string& why) const { throw ToolError(source_ + ": " + why); }

  // A value of another type is treated like a missing one, and the caller decides what a missing
  // one means.
  static std::optional<std::string> Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  }

  // A whole number that fits `int`, or nothing.
  static std::optional<long long> Whole(const Json& object, const char* key) {
    // No range is tested here, so callers compare the long long with their own limits before
    // narrowing it.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<long long>();
  }

  int FirstGid(ImportedMap* imported) const {
    const auto tilesets = map_.find("tilesets");
    if (tilesets == map_.end() || !tilesets->is_array() || tilesets->empty()) {
      Refuse("the map has no tileset; export one with velmor-tiled export");
    }
    // With several tilesets a gid could belong to any of them, and a single firstgid would not be
    // enough to find its tile number.
    if (tilesets->size() > 1) {
      Refuse("the map uses " + std::to_string(tilesets->size()) +
             " tilesets; a game map draws only the catalogue's tiles (velmor-tiles.tsj)");
    }
    const Json& tileset = tilesets->front();
    const std::optional<long long> firstGid =
        tileset.is_object() ? Whole(tileset, "firstgid") : std::nullopt;
    // The upper limit is the largest gid that leaves the four flag bits clear; it also keeps the
    // cast to int exact.
    if (!firstGid || *firstGid < 1 || *firstGid > 0x0FFFFFFF) {
      Refuse("the map's tileset has no valid firstgid");
    }
    imported->tilesetSource = Text(tileset, "source").value_or("");
    // A tileset kept in a file of its own normally has no count here. A missing or unfit count is
    // not refused; the field just keeps its default.
    if (const auto count = Whole(tileset, "tilecount");
        count && *count > 0 && *count <= kMaxTiles) {
      imported->tilesetTileCount = static_cast<int>(*count);
    }
    return static_cast<int>(*firstGid);
  }

  // The one tile layer; the layers of other kinds go into `imported`.
  const Json& TheTileLayer(ImportedMap* imported) const {
    // The result refers into map_, so it can be used only while the reader lives.
    const auto layers = map_.find("layers");
    if (layers == map_.end() || !layers->is_array()) Refuse("the map has no layers");
    const Json* found = nullptr;
    int count = 0;
    for (const Json& layer : *layers) {
      // An entry that is no object gets an empty type and name, and so ends up among the other
      // layers.
      const std::string type = layer.is_object() ? Text(layer, "type").value_or("") : "";
      if (type == "group") {
        // The loop looks only at the top level, so a tile layer inside a group would otherwise be
        // missed.
        Refuse("the map has a group layer; keep the one tile layer at the top level");
      }
      const std::string name = layer.is_object() ? Text(layer, "name").value_or("") : "";
      if (type == "objectgroup" && name == kObjectLayerName) {
        // A second layer of this name would overwrite the objects read from the first.
        if (imported->objects) {
          Refuse(std::string("the map has two layers \"") + kObjectLayerName +
                 "\"; keep its objects in one");
        }
        imported->objects = ReadObjectLayer(layer, source_);
        continue;
      }
      if (type != "tilelayer") {
        const std::string kind = type == "objectgroup"  ? "an object layer"
                                 : type == "imagelayer" ? "an image layer"
                                                        : "a layer of type " + Quoted(type);
        imported->otherLayers.push_back("\"" + Quoted(name) + "\", " + kind);
        continue;
      }
      found = &layer;
      ++count;
    }
    // With no tile layer found is still null, so the count is tested before the dereference.
    if (count != 1) {
      Refuse("the map has " + std::to_string(count) + " tile layers; a game map is one");
    }
    return *found;
  }

  void CheckLayerSize(const Json& layer) const {
    if (layer.contains("chunks")) {
      Refuse(
          "the tile layer is stored in chunks, as an infinite map's is; the game's maps are 20x12");
    }
    const std::optional<long long> width = Whole(layer, "width");
    const std::optional<long long> height = Whole(layer, "height");
    // An absent width or height equals no number, so it is refused too and shown as "?".
    if (width != kMapColumns || height != kMapRows) {
      auto show = [](const std::optional<long long>& n) { return n ? std::to_string(*n) : "?"; };
      Refuse("the tile layer \"" + Quoted(Text(layer, "name").value_or("")) + "\" is " +
             show(width) + "x" + show(height) + " cells; the game's maps are 20x12");
    }
  }

  std::vector<std::uint32_t> LayerGids(const Json& layer) const {
    const auto data = layer.find("data");
    if (data == layer.end()) Refuse("the tile layer holds no data");
    // Cells given as a plain JSON list may come without an encoding, so a missing one means csv.
    const std::string encoding = Text(layer, "encoding").value_or("csv");
    if (encoding == "csv") return ArrayGids(*data);
    if (encoding != "base64") {
      Refuse("the tile layer's data has the encoding \"" + Quoted(encoding) +
             "\"; set the tile layer format to CSV");
    }
    const std::string compression = Text(layer, "compression").value_or("");
    if (!compression.empty()) {
      Refuse("the tile layer's data is compressed (" + Quoted(compression) +
             "); set the tile layer format to CSV or to Base64 (uncompressed)");
    }
    // get_ref throws when the value is not a string, so the type is tested first.
    if (!data->is_string()) Refuse("the tile layer's base64 data is no text");
    return Base64Gids(data->get_ref<const std::string&>());
  }

  std::vector<std::uint32_t> ArrayGids(const Json& data) const {
    if (!data.is_array()) Refuse("the tile layer's data is no list of gids");
    if (data.size() != kMapCells) {
      Refuse("the tile layer holds " + std::to_string(data.size()) + " cells; 20x12 is 240");
    }
    std::vector<std::uint32_t> gids;
    for (const Json& value : data) {
      // One gid is added per value, so the size so far is the index of the cell being read.
      const int cell = static_cast<int>(gids.size());
      // The whole unsigned 32-bit range is allowed, since flags in the top bits make valid gids
      // larger than an int can hold. The type test comes first, as get would convert or throw on
      // other values.
      if (!value.is_number_integer() || value.get<long long>() < 0 ||
          value.get<long long>() > 0xFFFFFFFFll) {
        Refuse("the cell at " + CellPlace(cell) + " holds " + Shown(value) + ", which is no gid");
      }
      gids.push_back(static_cast<std::uint32_t>(value.get<long long>()));
    }
    return gids;
  }

  std::vector<std::uint32_t> Base64Gids(const std::string& text) const {
    std::vector<std::uint8_t> bytes;
    // Each digit adds six bits at the low end, and a byte is taken off as soon as eight are
    // waiting. "AQAA" has the digits 0, 16, 0, 0 and gives the bytes 1, 0, 0. Bits already used
    // move up and out of the word, and the mask hides those still in it.
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') --end;
    // Base64 pads its last group with two signs at most.
    if (text.size() - end > 2) Refuse("the tile layer's base64 data is damaged");
    for (std::size_t i = 0; i < end; ++i) {
      const int value = Base64Digit(text[i]);
      if (value < 0) {
        // Line breaks and spaces may split the text and add no bits.
        if (text[i] == '\n' || text[i] == '\r' || text[i] == ' ') continue;
        Refuse("the tile layer's base64 data is damaged");
      }
      bits = (bits << 6) | static_cast<std::uint32_t>(value);
      bitCount += 6;
      if (bitCount >= 8) {
        bitCount -= 8;
        bytes.push_back(static_cast<std::uint8_t>((bits >> bitCount) & 0xFF));
      }
    }
    // Bits left over at the end that fill no byte are ignored; the exact byte count is what
    // decides.
    if (bytes.size() != kMapCells * kBase64CellBytes) {
      Refuse("the tile layer holds " + std::to_string(bytes.size() / kBase64CellBytes) +
             " cells; 20x12 is 240");
    }
    std::vector<std::uint32_t> gids;
    for (std::size_t at = 0; at < bytes.size(); at += kBase64CellBytes) {
      // Each byte is widened before its shift, as a byte promoted to int could overflow when
      // shifted by 24. The bytes 05 00 00 80 give 0x80000005, a flipped gid 5.
      gids.push_back(static_cast<std::uint32_t>(bytes[at]) |
                     static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    }
    return gids;
  }

  // Maps the standard alphabet to 0 to 63; -1 marks a character outside it, the padding sign
  // included.
  static int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  }

  std::string source_;
  // The parsed document; the layer returned by TheTileLayer is a part of it.
  Json map_;
};

}  // namespace

std::string TiledMapJson(const std::vector<int>& tileNumbers, const std::string& tilesetSource,
                         const MapObjects* objects) {
  Json layer = {
      {"id", 1},         {"name", "cells"},          {"type", "tilelayer"}, {"x", 0},
      {"y", 0},          {"width", kMapColumns},     {"height", kMapRows},  {"opacity", 1},
      {"visible", true}, {"data", kCellsPlaceholder}};
  // The tile layer has id 1 and the object layer id 2, so the next free layer id is 3 with objects
  // and 2 without. Object ids count from 1, which makes the next free one the object count plus 1.
  // Layers and ids must be changed together.
  Json map = {{"type", "map"},
              {"version", kFormatVersion},
              {"orientation", "orthogonal"},
              {"renderorder", "right-down"},
              {"infinite", false},
              {"width", kMapColumns},
              {"height", kMapRows},
              {"tilewidth", kTileSide},
              {"tileheight", kTileSide},
              {"nextlayerid", objects ? 3 : 2},
              {"nextobjectid", 1 + (objects ? ObjectCount(*objects) : 0)},
              {"compressionlevel", -1},
              {"layers", objects ? Json::array({layer, ObjectLayerJson(*objects, 2, 1)})
                                 : Json::array({layer})},
              {"tilesets", Json::array({{{"firstgid", 1}, {"source", tilesetSource}}})}};
  std::string text = map.dump(2);
  // The quotes belong to the searched text, so a bare list takes the place of the whole JSON
  // string. The tile layer is dumped before the object layer and the tileset name, so the first
  // match is the right one.
  const std::string placeholder = std::string("\"") + kCellsPlaceholder + "\"";
  text.replace(text.find(placeholder), placeholder.size(), CellRows(tileNumbers));
  return text + "\n";
}

std::string TiledTilesetJson(const std::vector<TiledTile>& tiles, const std::string& imageFile,
                             int columns) {
  const int count = static_cast<int>(tiles.size());
  // Rounds up, so 50 tiles in 16 columns take 4 rows. The column count must be at least 1, which
  // TilesetColumns ensures.
  const int rows = (count + columns - 1) / columns;
  Json properties = Json::array();
  for (int id = 0; id < count; ++id) {
    const TiledTile& tile = tiles[static_cast<std::size_t>(id)];
    const Json blocks = {{"name", "blocks"}, {"type", "bool"}, {"value", tile.blocks}};
    const Json file = {{"name", "file"}, {"type", "string"}, {"value", tile.file}};
    Json entry = Json::object();
    // Ids start at 0 and tile numbers at 1; with firstgid 1 in the map, the gid of a tile is its
    // number.
    entry["id"] = id;
    entry["properties"] = Json::array({blocks, file});
    properties.push_back(std::move(entry));
  }
  const Json tileset = {{"type", "tileset"},
                        {"version", kFormatVersion},
                        {"name", "velmor-tiles"},
                        {"tilewidth", kTileSide},
                        {"tileheight", kTileSide},
                        {"tilecount", count},
                        {"columns", columns},
                        {"margin", 0},
                        {"spacing", 0},
                        {"image", imageFile},
                        {"imagewidth", columns * kTileSide},
                        {"imageheight", rows * kTileSide},
                        {"tiles", properties}};
  return tileset.dump(2) + "\n";
}

// The result always divides a count above 0, so no place in the picture is left over and count /
// columns gives the exact number of rows. It takes the widest fitting row down to half the limit:
// with a limit of 16, 50 tiles get 10 columns. A count that nothing there divides, such as 17,
// becomes one long row. Zero tiles give 1, which keeps later divisions valid.
int TilesetColumns(int tileCount) {
  if (tileCount <= kWidestTilesetRow) return std::max(tileCount, 1);
  for (int columns = kWidestTilesetRow; columns >= kWidestTilesetRow / 2; --columns) {
    if (tileCount % columns == 0) return columns;
  }
  return tileCount;
}

std::optional<int> TilesetTileCount(std::string_view text) {
  if (NestingDepth(text, kDeepestNesting) > kDeepestNesting) return std::nullopt;
  // With exceptions turned off, bad or empty text parses to a discarded value, which is no object
  // and so gives nothing on the next line.
  const Json tileset = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!tileset.is_object()) return std::nullopt;
  const auto count = tileset.find("tilecount");
  if (count == tileset.end() || !count->is_number_integer()) return std::nullopt;
  const long long value = count->get<long long>();
  if (value < 1 || value > kMaxTiles) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<std::vector<std::string>> TilesetTileFiles(std::string_view text) {
  // Once this count is there, the text is known to parse to an object within the nesting limit, so
  // the second parse needs no checks of its own.
  const std::optional<int> count = TilesetTileCount(text);
  if (!count) return std::nullopt;
  const Json tileset = Json::parse(text.begin(), text.end(), nullptr, false);
  // Holds one name per tile, at index id; a tile whose entry is missing or malformed keeps an
  // empty name.
  std::vector<std::string> files(static_cast<std::size_t>(*count));
  const auto tiles = tileset.find("tiles");
  if (tiles == tileset.end() || !tiles->is_array()) return files;
  for (const Json& tile : *tiles) {
    if (!tile.is_object() || !tile.contains("id") || !tile["id"].is_number_integer()) continue;
    const long long id = tile["id"].get<long long>();
    // The id comes from the file and becomes an index below, so it is checked against the count.
    if (id < 0 || id >= *count || !tile.contains("properties")) continue;
    const Json& properties = tile["properties"];
    if (!properties.is_array()) continue;
    for (const Json& property : properties) {
      // The null default lets a property without a name compare unequal instead of throwing.
      if (property.is_object() && property.value("name", Json()) == "file" &&
          property.contains("value") && property["value"].is_string()) {
        files[static_cast<std::size_t>(id)] = property["value"].get<std::string>();
      }
    }
  }
  return files;
}

bool KeepsEveryTileNumber(const std::vector<std::string>& before,
                          const std::vector<std::string>& after) {
  // True when the old list is the beginning of the new one: a, b may become a, b, c but not a, c,
  // b. The size test comes first because equal would otherwise read past the end of a shorter new
  // list.
  return before.size() <= after.size() && std::equal(before.begin(), before.end(), after.begin());
}

ImportedMap ReadTiledMap(std::string_view text, const std::string& source) {
  // The result is returned by value and keeps no reference into the reader, which ends with this
  // statement.
  return MapReader(text, source).Read();
}

std::string MapFileText(const std::vector<int>& tileNumbers) {
  std::string text;
  // Each number, the last included, ends with CR LF, so 240 tiles make 240 complete lines.
  for (const int tile : tileNumbers) text += std::to_string(tile) + "\r\n";
  return text;
}

}  // namespace velmor::tools
