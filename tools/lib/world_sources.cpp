/*
 * Checks names and parses two kinds of world text, the tile list and the map grid. ParseTileList
 * makes sure that numbers run in order and that symbols and files are unique; ParseMapGrid turns
 * symbols into numbers through a table its caller supplies. Neither returns a partial result: the
 * first fault throws a ToolError with the source's name and, where a single line is to blame, its
 * number.
 */
#include "tools/lib/world_sources.h"

#include <set>
#include <sstream>

#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

bool IsDosNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsDosNamePart(std::string_view part, std::size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (const char c : part) {
    if (!IsDosNameCharacter(c)) return false;
  }
  return true;
}

// Callers rely on this not returning: ParseMapGrid uses its iterator right after the check that
// refuses a missing symbol.
[[noreturn]] void Refuse(const std::string& source, int line, const std::string& what) {
  throw ToolError(source + ":" + std::to_string(line) + ": " + what);
}

// A field as a refusal quotes it: cut to 40 characters, so that a hostile
// line gives a message of bounded size.
std::string Cut(const std::string& field) {
  constexpr std::size_t kLongest = 40;
  return field.size() <= kLongest ? field : field.substr(0, kLongest) + "...";
}

// Only the first character after blanks and tabs decides, so an indented # starts a comment, while
// a tile line may still have # as its symbol, because its number comes first.
bool IsSkipped(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

// The split is at the first dot, so a second one falls into the extension and is refused there.
// grass.grh passes; a.b.c fails, and so does "grass." with its empty extension.
bool IsDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsDosNamePart(name, 8);
  return IsDosNamePart(name.substr(0, dot), 8) && IsDosNamePart(name.substr(dot + 1), 3);
}

std::vector<std::string> RequiredGlyphNames() {
  std::vector<std::string> names;
  for (char letter = 'A'; letter <= 'Z'; ++letter) names.emplace_back(1, letter);
  // The underscore keeps a_ apart from A where letter case does not count, as in DOS file names.
  for (char letter = 'a'; letter <= 'z'; ++letter) names.push_back(std::string(1, letter) + "_");
  for (const char* mark : {"space", "!", "comma", "period", "cursor", "question"}) {
    names.emplace_back(mark);
  }
  return names;
}

bool IsGlyphName(std::string_view name) {
  // Without dots, slashes and spaces the name stays a single path component with no extension.
  // Unlike IsDosName, this accepts capitals, which RequiredGlyphNames needs.
  return !name.empty() && name.size() <= 8 && name.find_first_of("./\\ ") == std::string_view::npos;
}

std::vector<TileSource> ParseTileList(std::string_view text, const std::string& source) {
  std::vector<TileSource> tiles;
  std::set<char> symbols;
  std::set<std::string> files;
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int lineNumber = static_cast<int>(index) + 1;
    if (IsSkipped(lines[index])) continue;
    std::istringstream fields(lines[index]);
    TileSource tile;
    std::string number, symbol, blocks, extra;
    tile.line = lineNumber;
    // The last extraction has to fail, since a sixth word is an error. Fields are split at white
    // space, so a blank cannot be a map symbol.
    if (!(fields >> number >> symbol >> tile.file >> blocks >> tile.art) || (fields >> extra)) {
      Refuse(source, lineNumber, "expected five fields: number symbol file blocks art");
    }
    const int expected = static_cast<int>(tiles.size()) + 1;
    // The number is compared as text, so 01 is refused where 1 is expected, and a word that is no
    // number needs no test of its own.
    if (number != std::to_string(expected)) {
      Refuse(source, lineNumber,
             "tile number " + Cut(number) +
                 " out of order: tiles are numbered 1, 2, 3 ... in file "
                 "order, so this one must be " +
                 std::to_string(expected));
    }
    tile.number = expected;
    // The size counts bytes, so a character that takes several, such as an accented letter in
    // UTF-8, is refused.
    if (symbol.size() != 1) Refuse(source, lineNumber, "the map symbol must be one character");
    tile.symbol = symbol[0];
    if (!symbols.insert(tile.symbol).second) {
      Refuse(source, lineNumber, "symbol '" + symbol + "' is already used by another tile");
    }
    if (!IsDosName(tile.file) || !tile.file.ends_with(".grh")) {
      Refuse(source, lineNumber,
             "'" + Cut(tile.file) + "' is not a lower-case DOS file name ending in .grh");
    }
    // Comparing the exact text is enough to find repeats, because IsDosName has let only
    // lower-case names through.
    if (!files.insert(tile.file).second) {
      Refuse(source, lineNumber, "file " + tile.file + " is already another tile");
    }
    if (blocks != "0" && blocks != "1") Refuse(source, lineNumber, "blocks must be 0 or 1");
    tile.blocks = blocks == "1" ? 1 : 0;
    tiles.push_back(tile);
  }
  if (tiles.empty()) {
    throw ToolError(source +
                    ": lists no tile; every map is drawn from it, one line a tile: number symbol "
                    "file blocks art");
  }
  return tiles;
}

std::vector<int> ParseMapGrid(std::string_view text, const std::map<char, int>& tileBySymbol,
                              const std::string& source) {
  const std::vector<std::string> lines = SplitLines(text);
  // No line is skipped here, unlike in the tile list: a blank line or a comment counts as a row,
  // and # may be a symbol.
  if (lines.size() != kMapRows) {
    throw ToolError(source + ": a map is " + std::to_string(kMapRows) + " lines of " +
                    std::to_string(kMapColumns) + " symbols, this one has " +
                    std::to_string(lines.size()) + " lines");
  }
  std::vector<int> cells;
  cells.reserve(kMapRows * kMapColumns);
  for (int row = 0; row < kMapRows; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    // Spaces at the end of a row count towards its length, so they are refused too.
    if (line.size() != kMapColumns) {
      Refuse(source, row + 1,
             "row has " + std::to_string(line.size()) + " symbols, not " +
                 std::to_string(kMapColumns));
    }
    for (int column = 0; column < kMapColumns; ++column) {
      const char symbol = line[static_cast<std::size_t>(column)];
      const auto tile = tileBySymbol.find(symbol);
      if (tile == tileBySymbol.end()) {
        Refuse(source, row + 1,
               "column " + std::to_string(column) + ": no tile has the symbol '" +
                   std::string(1, symbol) + "'");
      }
      // Cells are added row by row, so row r, column c ends up at index r * kMapColumns + c.
      cells.push_back(tile->second);
    }
  }
  return cells;
}

}  // namespace velmor::tools
