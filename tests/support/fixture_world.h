#pragma once
// A small game world for one test, built in a few lines in a fresh temporary
// folder that stands for drive C: (the game directory is <drive>/velmor).
//
//   FixtureWorld world;
//   world.Tile("grass.grh", '.', 10).Tile("wall.grh", '#', 20, kBlocks);
//   auto rows = FixtureWorld::FilledRows('.');
//   rows[6][10] = '#';
//   world.Map("frst1", rows).Sprites().Write();
//
// or, for the open field of grass most tests start on,
//
//   FixtureWorld world;
//   world.GrassField().Write();
//
// Tiles are numbered 1, 2, 3... in the order they are added: their files get
// modification times 2 s apart in that order, which is the order of the
// game's date-sorted listing. Write() fills in what a test did not give:
// boundary.lst from the tiles' marks, colors.pal, an empty walk.dat and
// rndbattl.dat, and a portal.dat with an empty section for every map.
// Text given to File() and Portals() has its "\n" turned into CR LF.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"

namespace velmor::test {

// Marks in boundary.lst: only 1 blocks the hero.
inline constexpr int kPasses = 0;
inline constexpr int kBlocks = 1;

// The colour index the hero sprites leave transparent.
inline constexpr std::uint8_t kTransparent = 255;

// The colour of GrassField's grass.
inline constexpr std::uint8_t kFieldGrass = 10;

// A .grh image file: 0xFD, segment, offset, payload length (16-bit LE each),
// then the payload: width in bits (8 x pixels), height, the pixels row by row.
std::string GrhFile(int width, int height, std::span<const std::uint8_t> pixels);

// A 16x16 .grh image of one colour.
std::string SolidTileFile(std::uint8_t colour);

// "\n" -> CR LF.
std::string DosText(std::string_view text);

class FixtureWorld {
 public:
  // Creates the temporary folder (a TempFolder, removed with the world).
  FixtureWorld();
  FixtureWorld(const FixtureWorld&) = delete;
  FixtureWorld& operator=(const FixtureWorld&) = delete;

  // A 16x16 tile of one colour in tiles/, drawn in map rows as `symbol`,
  // with its boundary.lst mark (kPasses, kBlocks, or any other number).
  FixtureWorld& Tile(std::string fileName, char symbol, std::uint8_t colour, int mark = kPasses);

  // The opening most worlds share: the tile grass.grh, drawn as '.' in
  // `grass` and passable, the start map frst1 all of it, and the hero's
  // sprites. Called first, grass is tile 1; more tiles, maps and files may
  // follow.
  FixtureWorld& GrassField(std::uint8_t grass = kFieldGrass);

  // rndbattl.dat for the start map alone: frst1 has one kind of monster,
  // met at every check (a rate of 100 percent), with its two values.
  FixtureWorld& AlwaysMeets(std::string_view monster, std::string_view code, int first, int second);

  // maps/<name>.map from 12 rows of 20 tile symbols, one cell per line.
  FixtureWorld& Map(std::string name, std::vector<std::string> rows);
  // maps/<name>.map from raw lines, each written with CR LF.
  FixtureWorld& MapLines(std::string name, const std::vector<std::string>& lines);
  // 12 rows of 20 cells, all `symbol`.
  static std::vector<std::string> FilledRows(char symbol);

  // The four hero sprites in tiles/chars (ashup, ashrt, ashdn, ashlt.grh).
  FixtureWorld& Sprites();
  // The sprite pattern: opaque pixels have the facing's colour, the others
  // are kTransparent. Facing 1 up, 2 right, 3 down, 4 left.
  static bool SpritePixelOpaque(int x, int y);
  static std::uint8_t SpriteColour(int facing);

  // portal.dat, as text.
  FixtureWorld& Portals(std::string_view text);
  // Any file of the game directory ("walk.dat", "tiles/x.grh"), as text or
  // as bytes exactly.
  FixtureWorld& File(std::string relativePath, std::string_view text);
  FixtureWorld& RawFile(std::string relativePath, std::string bytes);
  // Leaves out a file that would otherwise be written (a sprite, a default).
  FixtureWorld& Omit(std::string relativePath);

  // Puts everything on the drive. May be called again after more changes.
  void Write();

  // The entry colors.pal gives to colour `index` (components 0..63).
  static std::array<int, 3> DefaultPaletteEntry(int index);

  int TileNumber(char symbol) const;
  std::uint8_t TileColour(char symbol) const;
  // The rows given to Map() for `name`.
  const std::vector<std::string>& MapRows(const std::string& name) const;

  const std::filesystem::path& Root() const { return root_.Path(); }  // holds drive and runs
  std::filesystem::path Drive() const { return root_ / "c"; }         // drive C:
  std::filesystem::path GameDir() const { return Drive() / "velmor"; }
  bool Written() const { return written_; }

 private:
  struct TileSpec {
    std::string fileName;
    char symbol;
    std::uint8_t colour;
    int mark;
  };
  const TileSpec& FindTile(char symbol) const;

  TempFolder root_;
  std::vector<TileSpec> tiles_;
  std::map<std::string, std::vector<std::string>> mapRows_;
  std::vector<std::string> mapNames_;         // in the order given
  std::map<std::string, std::string> files_;  // relative path -> bytes
  std::vector<std::string> omitted_;
  bool written_ = false;
};

}  // namespace velmor::test
