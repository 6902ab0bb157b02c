#pragma once
// The text sources a world maker edits: the tile list (tiles.txt) and the
// maps drawn as grids of tile symbols (maps/NAME.txt).

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::tools {

// A dialogue line is printed from text column 2 to 40 of its row; a longer
// one wraps onto the next row of the box.
inline constexpr std::size_t kDialogueColumns = 39;

inline constexpr int kMapRows = 12;
inline constexpr int kMapColumns = 20;

// One line of tiles.txt: "number symbol file blocks art".
struct TileSource {
  int number = 0;    // 1, 2, 3 ... in file order
  char symbol = 0;   // stands for the tile in map grids
  std::string file;  // name in tiles\, e.g. grass.grh
  int blocks = 0;    // 1 when the hero cannot walk onto it
  std::string art;   // PNG in art/
  int line = 0;      // in tiles.txt, for messages
};

// Blank lines and lines whose first non-blank character is '#' are skipped.
// Throws ToolError naming `source` and the line for anything malformed: a
// number out of sequence, a symbol or file used twice, a file name that is
// not a lower-case DOS name ending in .grh, blocks other than 0 or 1, a list
// of no tile at all.
std::vector<TileSource> ParseTileList(std::string_view text, const std::string& source);

// The 240 tile numbers of a map grid, row by row: 12 lines of 20 symbols.
// Throws ToolError naming `source` and the line for a wrong shape or a
// symbol that no tile has.
std::vector<int> ParseMapGrid(std::string_view text, const std::map<char, int>& tileBySymbol,
                              const std::string& source);

// The glyph files the menus' lettering draws, by the game's naming rule:
// "A".."Z" bare, "a_".."z_" for the small letters, and "space", "!",
// "comma", "period", "cursor" (">") and "question" for the blank and marks.
std::vector<std::string> RequiredGlyphNames();

// A name the glyph folder may hold: 1 to 8 characters, none of them '.',
// '\\', '/' or a blank, so that "font00\\" + name + ".grh" is one file.
bool IsGlyphName(std::string_view name);

// A DOS file name the game can reach on every host: 1 to 8 characters of
// a-z, 0-9, '_' or '-', then optionally '.' and 1 to 3 more.
bool IsDosName(std::string_view name);

}  // namespace velmor::tools
