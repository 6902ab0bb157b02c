/*
 * Collects the files of a small game world in memory and puts them on disk only when Write is
 * called, so a later call can still replace or drop a file. The text, map and sprite methods all
 * end in RawFile, which keeps one entry of bytes per relative path. Tiles must be added before a
 * map that draws them, because Map turns symbols into tile numbers at once. Write adds defaults
 * computed from the tiles and map names, writes the files and then sets the tiles' times.
 */
#include "tests/support/fixture_world.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "game/graphics/grh_format.h"

namespace velmor::test {

namespace {

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // An ofstream does not create missing folders, so they are made first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

constexpr const char* kSpriteFiles[] = {"ashup.grh", "ashrt.grh", "ashdn.grh", "ashlt.grh"};

}  // namespace

std::string GrhFile(int width, int height, std::span<const std::uint8_t> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width * height)) {
    throw std::invalid_argument("GrhFile: pixel count does not match the size");
  }
  return grh::EncodeImage(width, height, pixels, grh::kScreenSegment);
}

std::string SolidTileFile(std::uint8_t colour) {
  std::vector<std::uint8_t> pixels(16 * 16, colour);
  return GrhFile(16, 16, pixels);
}

std::string DosText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    // The character before a line feed is not looked at, so the text must use bare "\n": "a\r\n"
    // would come out with two carriage returns.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

FixtureWorld::FixtureWorld() : root_("world") {}

FixtureWorld& FixtureWorld::Tile(std::string fileName, char symbol, std::uint8_t colour, int mark) {
  // Symbols must be unique because TileNumber stops at the first match, and a second tile with the
  // same symbol could not be reached from a map.
  for (const TileSpec& tile : tiles_) {
    if (tile.symbol == symbol) throw std::invalid_argument("tile symbol used twice");
  }
  tiles_.push_back({std::move(fileName), symbol, colour, mark});
  return *this;
}

FixtureWorld& FixtureWorld::GrassField(std::uint8_t grass) {
  return Tile("grass.grh", '.', grass).Map("frst1", FilledRows('.')).Sprites();
}

FixtureWorld& FixtureWorld::AlwaysMeets(std::string_view monster, std::string_view code, int first,
                                        int second) {
  return File("rndbattl.dat", "//frst1\n1\n100\n" + std::string(monster) + "\n" +
                                  std::string(code) + "\n" + std::to_string(first) + "\n" +
                                  std::to_string(second) + "\n");
}

std::vector<std::string> FixtureWorld::FilledRows(char symbol) {
  return std::vector<std::string>(12, std::string(20, symbol));
}

FixtureWorld& FixtureWorld::Map(std::string name, std::vector<std::string> rows) {
  if (rows.size() != 12) throw std::invalid_argument("a map has 12 rows");
  std::vector<std::string> lines;
  for (const std::string& row : rows) {
    if (row.size() != 20) throw std::invalid_argument("a map row has 20 cells: " + row);
    // With '.' added first and '#' second, the cells ".#" become the lines "1" and "2"; a whole
    // map gives 12 x 20 = 240 lines.
    for (char symbol : row) lines.push_back(std::to_string(TileNumber(symbol)));
  }
  // The name is copied here because it is needed again as the key below. Every row and symbol has
  // been checked by now, so a map that throws leaves neither a file nor rows behind.
  MapLines(name, lines);
  mapRows_[name] = std::move(rows);
  return *this;
}

FixtureWorld& FixtureWorld::MapLines(std::string name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // A name with a dot is taken as the complete file name: "frst1" becomes maps/frst1.map, while
  // "frst1.old" gets no ending added.
  std::string fileName = name.find('.') == std::string::npos ? name + ".map" : name;
  RawFile("maps/" + fileName, std::move(text));
  // A map given again replaces its bytes but stays listed once, so the default portal.dat has a
  // single section for it.
  if (std::find(mapNames_.begin(), mapNames_.end(), name) == mapNames_.end()) {
    mapNames_.push_back(std::move(name));
  }
  return *this;
}

bool FixtureWorld::SpritePixelOpaque(int x, int y) {
  // A checkerboard with a solid top row: any shift or flip of the sprite
  // moves opaque pixels onto transparent places.
  return y == 0 || (x + y) % 2 == 0;
}

std::uint8_t FixtureWorld::SpriteColour(int facing) {
  // Facings 1 to 4 give the colours 200 to 203, which stay clear of kTransparent.
  return static_cast<std::uint8_t>(199 + facing);
}

FixtureWorld& FixtureWorld::Sprites() {
  for (int facing = 1; facing <= 4; ++facing) {
    std::vector<std::uint8_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        pixels[static_cast<std::size_t>(y * 16 + x)] =
            SpritePixelOpaque(x, y) ? SpriteColour(facing) : kTransparent;
      }
    }
    RawFile(std::string("tiles/chars/") + kSpriteFiles[facing - 1], GrhFile(16, 16, pixels));
  }
  return *this;
}

FixtureWorld& FixtureWorld::Portals(std::string_view text) { return File("portal.dat", text); }

FixtureWorld& FixtureWorld::File(std::string relativePath, std::string_view text) {
  return RawFile(std::move(relativePath), DosText(text));
}

FixtureWorld& FixtureWorld::RawFile(std::string relativePath, std::string bytes) {
  // Of Omit and RawFile, the later call for a path wins. The erase reads relativePath, so it must
  // come before the move below.
  std::erase(omitted_, relativePath);
  files_[std::move(relativePath)] = std::move(bytes);
  return *this;
}

FixtureWorld& FixtureWorld::Omit(std::string relativePath) {
  files_.erase(relativePath);
  omitted_.push_back(std::move(relativePath));
  return *this;
}

// The first component holds the low six bits of the index and the second the high six, so together
// they tell all 256 entries apart. Index 100 gives 36, 25 and 155 % 64 = 27.
std::array<int, 3> FixtureWorld::DefaultPaletteEntry(int index) {
  // Distinct entries, so a colour read from the wrong place shows.
  return {index % 64, (index / 4) % 64, (255 - index) % 64};
}

int FixtureWorld::TileNumber(char symbol) const {
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i].symbol == symbol) return static_cast<int>(i) + 1;
  }
  throw std::invalid_argument(std::string("no tile has the symbol ") + symbol);
}

std::uint8_t FixtureWorld::TileColour(char symbol) const { return FindTile(symbol).colour; }

const FixtureWorld::TileSpec& FixtureWorld::FindTile(char symbol) const {
  // TileNumber throws for an unknown symbol, so the index is in range. The reference points into
  // tiles_, and a later Tile call may invalidate it.
  return tiles_[static_cast<std::size_t>(TileNumber(symbol) - 1)];
}

const std::vector<std::string>& FixtureWorld::MapRows(const std::string& name) const {
  auto found = mapRows_.find(name);
  if (found == mapRows_.end()) throw std::invalid_argument("no map rows for " + name);
  return found->second;
}

void FixtureWorld::Write() {
  // Defaults go into a copy, so files_ keeps just what the test gave and another Write computes
  // them afresh from the tiles and maps added since.
  std::map<std::string, std::string> files = files_;
  auto fillIn = [&](const std::string& path, std::string bytes) {
    bool omitted = std::find(omitted_.begin(), omitted_.end(), path) != omitted_.end();
    if (!omitted && !files.contains(path)) files[path] = std::move(bytes);
  };

  std::string boundary;
  for (const TileSpec& tile : tiles_) boundary += std::to_string(tile.mark) + "\r\n";
  fillIn("boundary.lst", boundary);

  std::string palette;
  for (int index = 0; index < 256; ++index) {
    std::array<int, 3> entry = DefaultPaletteEntry(index);
    palette += "0," + std::to_string(entry[0]) + "," + std::to_string(entry[1]) + "," +
               std::to_string(entry[2]) + "\r\n";
  }
  fillIn("colors.pal", palette);
  fillIn("walk.dat", "");
  fillIn("rndbattl.dat", "");

  std::string portals;
  for (const std::string& name : mapNames_) portals += "//" + name + "\r\n\\\\\r\n";
  fillIn("portal.dat", portals);

  for (const TileSpec& tile : tiles_) fillIn("tiles/" + tile.fileName, SolidTileFile(tile.colour));

  // Both folders are made even for a world without tiles or maps, or with all of those files
  // omitted.
  std::filesystem::create_directories(GameDir() / "tiles");
  std::filesystem::create_directories(GameDir() / "maps");
  for (const auto& [path, bytes] : files) WriteFileBytes(GameDir() / path, bytes);

  // The listing orders tiles by their time of last change, oldest first.
  auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  // This must follow the writing, which gives each file a new time. The third tile, for example,
  // gets base + 4 s.
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    std::filesystem::path path = GameDir() / "tiles" / tiles_[i].fileName;
    // An omitted tile has no file, and last_write_time would throw for it. It still keeps its tile
    // number.
    if (!std::filesystem::exists(path)) continue;
    std::filesystem::last_write_time(path, base + std::chrono::seconds(2 * i));
  }
  written_ = true;
}

}  // namespace velmor::test
