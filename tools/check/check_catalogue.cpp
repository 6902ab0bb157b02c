// The tile catalogue: the game's own listing of tiles\ into tile.lst, the
// blocking marks of boundary.lst, the tiles' sizes, the hero's sprites, and
// the order the world's sources give the tiles.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/graphics/drawing.h"
#include "game/shell/game_state.h"
#include "game/shell/hero_sprites.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/world/tile_catalogue.h"
#include "hosts/machine/dos_names.h"
#include "input/plain_file.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"
#include "tools/lib/tile_order.h"
#include "tools/lib/tool_error.h"
#include "tools/lib/world_sources.h"

namespace velmor::tools {
namespace {

// Tile files whose Linux names no DOS name can hold: the game's listing
// leaves them out, so they are no tiles.
void CheckTileFileNames(CheckContext& context) {
  // Sorted so that the findings come in the same order on every run, whatever order the folder is
  // listed in.
  std::vector<std::string> names = context.session.FilesIn("velmor", "tiles");
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // The length test comes first because size() - 4 would wrap around for a shorter name and make
    // substr throw.
    if (name.size() < 4 || UpperCase(name.substr(name.size() - 4)) != ".GRH") continue;
    const std::optional<char> bad = machine::CharacterNoDosNameHolds(name);
    if (!bad) continue;
    // Where char is signed, a byte such as 0xE9 is negative and would pass the test for less than
    // 0x20. As unsigned it is 233 and is shown as a character.
    const auto code = static_cast<unsigned char>(*bad);
    const std::string shown = code < 0x20 || code == 0x7F
                                  ? "control character " + std::to_string(code)
                                  : std::string("'") + *bad + "'";
    context.findings.Warning("tiles\\" + name, 0,
                             "no DOS name can hold the " + shown +
                                 " in this name, so the game leaves the file out of its tile "
                                 "listing: it is no tile, and the tiles after it take its number");
  }
}

// The game's numbering against tileord.txt, the order the builder dated the
// tiles in. True when a tile it names is missing or a tile file it does not
// name is numbered, which also explains a count of blocking marks that
// disagrees.
bool CheckTileDates(CheckContext& context) {
  // Without a tile order there is nothing to compare, and false lets the caller go on to judge the
  // number of blocking marks.
  const std::optional<std::vector<TileOrderEntry>> order = ReadTileOrder(context.gameDir);
  if (!order) return false;
  std::set<std::string> listed;
  for (int n = 1; n <= static_cast<int>(state.tileCount); ++n) {
    listed.insert(UpperCase(state.tileNames[n]));
  }
  // Two passes over the list. The first reports every listed tile that is not in the game's
  // numbering. The second compares position by position and stops at the first difference, since
  // one displaced tile shifts many others.
  bool missing = false;
  for (std::size_t n = 0; n < order->size(); ++n) {
    const TileOrderEntry& entry = (*order)[n];
    if (listed.count(UpperCase(entry.file))) continue;
    context.findings.Error("tiles\\" + entry.file, 0,
                           "tile " + std::to_string(n + 1) + " (" + kTileOrderFile + ", line " +
                               std::to_string(entry.line) +
                               ") is missing, so every tile after it takes the number before "
                               "its own and every map shows the wrong tiles");
    missing = true;
  }
  // A missing tile moves all later ones down, so comparing positions would only repeat the same
  // cause under other names.
  if (missing) return true;
  const int tileCount = static_cast<int>(state.tileCount);
  const std::string lost =
      ": the world was copied without its files' dates (git, cp without -p, many archivers), "
      "and the game numbers its tiles by their dates, so every map shows the wrong tiles. "
      "velmor-build-world --fix-dates " +
      context.gameDir.string() + " puts them back";
  for (std::size_t n = 0; n < order->size(); ++n) {
    const TileOrderEntry& entry = (*order)[n];
    const int tile = static_cast<int>(n) + 1;
    // Every listed name is known to be among the game's tiles by now, so the list can be longer
    // than the numbering only if it names a tile twice: A, B, A against the tiles A and B gets
    // here at tile 3. The test also keeps the index into state.tileNames within the numbered
    // tiles.
    if (tile > tileCount) {
      context.findings.Error(kTileOrderFile, entry.line,
                             "tile " + std::to_string(tile) + " is " + entry.file +
                                 ", but tiles\\ holds only " + std::to_string(tileCount) +
                                 " tiles; build the world again");
      return false;
    }
    const std::string named = state.tileNames[tile];
    if (UpperCase(named) == UpperCase(entry.file)) continue;
    // Tells a file the list does not know, which was added to the folder, from a listed tile that
    // merely stands at another number.
    const bool held = std::any_of(order->begin(), order->end(), [&](const TileOrderEntry& e) {
      return UpperCase(e.file) == UpperCase(named);
    });
    if (!held) {
      context.findings.Error(kTileOrderFile, entry.line,
                             "tile " + std::to_string(tile) + " is " + entry.file +
                                 ", but the game numbers " + named + " as tile " +
                                 std::to_string(tile) +
                                 ", a file this list does not name; build the world again");
      return true;
    }
    // One tile changed after the build (re-saved, touched) is the newest and
    // comes last; every other tile keeps its order.
    std::vector<std::string> others;
    for (const TileOrderEntry& e : *order) {
      if (UpperCase(e.file) != UpperCase(entry.file)) others.push_back(UpperCase(e.file));
    }
    // Example: the list is A B C D and B was touched, so the game numbers A C D B. The first
    // difference is at tile 2, `others` is A C D, B is the last tile, and tiles 1 to 3 equal
    // `others`, so B alone moved. With A D C B the last tile is B too, but D C differs from C D,
    // and the general message below is given instead.
    bool onlyThisMoved = UpperCase(state.tileNames[tileCount]) == UpperCase(entry.file) &&
                         static_cast<int>(others.size()) == tileCount - 1;
    // The size comparison above must come first: it makes `others` hold exactly tileCount - 1
    // names, so k - 1 stays in range. The loop ends at the first name that differs.
    for (int k = 1; onlyThisMoved && k < tileCount; ++k) {
      onlyThisMoved = UpperCase(state.tileNames[k]) == others[static_cast<std::size_t>(k - 1)];
    }
    if (onlyThisMoved) {
      context.findings.Error("tiles\\" + entry.file, 0,
                             "tile " + std::to_string(tile) + " (" + kTileOrderFile + ", line " +
                                 std::to_string(entry.line) +
                                 ") has a newer date than every other tile, as a file changed "
                                 "after the build has, so the game numbers it " +
                                 std::to_string(tileCount) +
                                 ", the last, and the tiles after it one lower: every map shows "
                                 "the wrong tiles. velmor-build-world --fix-dates " +
                                 context.gameDir.string() +
                                 " puts the dates back (or build the world again)");
      // False, because tiles in another order are still the same number of tiles: a count of marks
      // that disagrees has another cause and is reported as well.
      return false;
    }
    context.findings.Error(kTileOrderFile, entry.line,
                           "tile " + std::to_string(tile) + " is " + entry.file +
                               ", but the tiles' dates in tiles\\ make " + named + " tile " +
                               std::to_string(tile) + lost);
    return false;
  }
  // Reached when every listed tile stands at its own number, so what is left over comes after the
  // list. With 40 names and 42 tiles, the finding names tile 41 and mentions the total of 42.
  if (static_cast<int>(order->size()) < tileCount) {
    const int extra = static_cast<int>(order->size()) + 1;
    context.findings.Error(
        "tiles\\" + state.tileNames[extra], 0,
        std::string("no tile of the built world (") + kTileOrderFile + " names " +
            std::to_string(order->size()) + "), but the game lists it and numbers it tile " +
            std::to_string(extra) +
            (tileCount > extra ? " (tiles\\ holds " + std::to_string(tileCount) + " tiles)" : "") +
            "; add its art to tiles.txt of the sources and build the world "
            "again, or remove it");
    return true;
  }
  return false;
}

}  // namespace

// LoadTileCatalogue fills the shared game state (tileCount and tileNames, counted from 1) that the
// later steps here and CheckTileOrder read, so it has to succeed before any of them. The check of
// file names works on the folder listing alone and therefore comes before it.
void CheckCatalogue(CheckContext& context) {
  CheckTileFileNames(context);
  // The outcome is kept and judged only after boundary.lst has been split, because the split tells
  // which of two tables overflowed and at which line.
  const std::optional<DosError> error = context.session.Attempt([] { LoadTileCatalogue(); });
  std::optional<std::vector<std::string>> marks;
  context.session.Attempt([&] { marks = ReadGameLines("boundary.lst"); });
  // Each mark with its line, as ReadFieldNumber takes them: split at commas
  // and blanks, an empty line one mark of 0.
  std::vector<std::pair<std::string, int>> markTexts;
  for (std::size_t i = 0; marks && i < marks->size(); ++i) {
    std::string token;
    bool any = false;
    // The added comma closes the last mark of the line. "1,0 1" gives 1, 0 and 1. An empty line
    // becomes a lone comma and gives one empty mark, while in "1,,0" the second comma adds nothing
    // because the line already has a mark.
    const std::string line = (*marks)[i] + ",";
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line[at] != ',' && line[at] != ' ') {
        token += line[at];
        continue;
      }
      if (!token.empty() || (line[at] == ',' && !any)) {
        markTexts.emplace_back(token, static_cast<int>(i) + 1);
        any = true;
      }
      token.clear();
    }
  }
  // The same error comes from too many marks or too many tiles, and the number of marks decides
  // which is meant. The list counts from 0, so index kMaxTiles is the first mark that has no place
  // in the table.
  if (error == DosError::SubscriptOutOfRange &&
      markTexts.size() > static_cast<std::size_t>(kMaxTiles)) {
    context.findings.Error("boundary.lst", markTexts[static_cast<std::size_t>(kMaxTiles)].second,
                           "the file holds " + std::to_string(markTexts.size()) +
                               " blocking marks, and the game's table holds " +
                               std::to_string(kMaxTiles) +
                               ": it stops at its start with \"Subscript out of range\" at this "
                               "line, the first mark beyond it");
    return;
  }
  if (error == DosError::FileNotFound) {
    context.findings.Error("boundary.lst", 0,
                           "the file is missing; the game reads it at its start");
    return;
  }
  // The marks fit the table here, so it is the tiles that are too many.
  if (error == DosError::SubscriptOutOfRange) {
    context.findings.Error("tiles", 0,
                           "the game has room for " + std::to_string(kMaxTiles) +
                               " tiles and blocking marks, and this world has more; the game "
                               "stops at its start");
    return;
  }
  if (error) {
    context.findings.Error(
        "tile.lst", 0,
        std::string("the game cannot number the tiles: ") + std::string(ErrorText(*error)));
    return;
  }
  // Set only after every failure has returned. CheckTileOrder does nothing without it, as the tile
  // names would not be there to compare.
  context.catalogueLoaded = true;
  const int tileCount = static_cast<int>(state.tileCount);

  // The mark at index n belongs to tile n + 1. The loop ends after the first odd mark, so a file
  // full of them gives one warning.
  for (std::size_t n = 0; n < markTexts.size(); ++n) {
    const auto& [text, line] = markTexts[n];
    if (text == "0" || text == "1") continue;
    const std::string tile = "tile " + std::to_string(n + 1);
    context.findings.Warning(
        "boundary.lst", line,
        IsNumberText(text)
            ? "the mark " + text + " of " + tile + " is neither 0 nor 1; only 1 blocks the hero"
            : "the mark \"" + text.substr(0, 40) + "\" of " + tile +
                  " is no number; the game takes it as " +
                  Trim(FormatNumber(static_cast<Number>(ParseNumber(text)))) +
                  (ParseNumber(text) == 1 ? ", which blocks" : ", which lets the hero pass"));
    break;
  }
  // Counted again through NumbersOfLine rather than taken from markTexts, whose split exists to
  // give texts and line numbers for messages. A line that raises a game error adds nothing to the
  // count.
  int markCount = 0;
  for (const std::string& line : marks.value_or(std::vector<std::string>{})) {
    context.session.Attempt([&] { markCount += static_cast<int>(NumbersOfLine(line).size()); });
  }
  const bool tileMissing = CheckTileDates(context);
  // If tiles are missing or unlisted ones are numbered, that finding already explains the
  // difference, so the count is left out. Otherwise the warning points at the last line, where
  // marks are lacking or left over.
  if (!tileMissing && markCount != tileCount) {
    const int lastLine = marks ? static_cast<int>(marks->size()) : 0;
    context.findings.Warning(
        "boundary.lst", lastLine,
        "the file holds " + std::to_string(markCount) + " blocking marks for " +
            std::to_string(tileCount) + " tiles; " +
            (markCount < tileCount ? "the tiles without a mark never block"
                                   : "the marks after the last tile belong to no tile"));
  }

  for (int n = 1; n <= tileCount; ++n) {
    const std::string file = TileImageName(n);
    ImageFacts facts;
    context.session.Attempt([&] { facts = ReadImageFacts(file); });
    // An image too large for the game's image buffer is named where a map
    // draws it, as the fault that stops the game.
    const bool fitsTheBuffer = facts.payloadLength <= static_cast<std::size_t>(kImageBufferBytes);
    // The size is judged only for a file that exists, is not cut too short and fits the image
    // buffer. This is a warning because the game still draws a tile of another size.
    if (facts.exists && facts.fileBytes >= 11 && fitsTheBuffer &&
        (facts.width != 16 || facts.height != 16)) {
      context.findings.Warning(file, 0,
                               "tile " + std::to_string(n) + " is " + std::to_string(facts.width) +
                                   "x" + std::to_string(facts.height) +
                                   "; map cells are 16x16, so it covers other cells or leaves "
                                   "part of its own");
    }
  }
}

// Needs no tile catalogue, since the sprites are opened by fixed names. Either a short file or a
// wrong size is enough for the second warning: a sprite that says 16x16 but has 200 bytes is
// reported too.
void CheckSprites(CheckContext& context) {
  for (const std::string file : kHeroSprites) {
    ImageFacts facts;
    context.session.Attempt([&] { facts = ReadImageFacts(file); });
    if (!facts.exists) {
      context.findings.Warning(file, 0,
                               "the hero's sprite is missing; he is drawn as a black square");
    } else if (facts.fileBytes < 267 || facts.width != 16 || facts.height != 16) {
      context.findings.Warning(file, 0,
                               "the hero's sprite is " + std::to_string(facts.width) + "x" +
                                   std::to_string(facts.height) + " in " +
                                   std::to_string(facts.fileBytes) +
                                   " bytes; the game draws every sprite as 16x16 from the first "
                                   "267 bytes");
    }
  }
}

void CheckTileOrder(CheckContext& context) {
  if (!context.sources || !context.catalogueLoaded) return;
  const std::filesystem::path listFile = *context.sources / "tiles.txt";
  // Runs outside the session's Attempt, which is for the game's own procedures. A tiles.txt that
  // cannot be read therefore throws PlainFileError out of this check to its caller.
  const std::vector<TileSource> tiles =
      ParseTileList(input::ReadPlainFile(listFile), listFile.string());
  const int tileCount = static_cast<int>(state.tileCount);
  const std::string where = listFile.string();
  for (const TileSource& tile : tiles) {
    // Tested before the name is looked up, so the index stays within the tiles the game numbered.
    // As in the comparison with tileord.txt, the first difference ends the check, because those
    // after it mostly follow from it.
    if (tile.number > tileCount) {
      context.findings.Error(where, tile.line,
                             "tile " + std::to_string(tile.number) + " is " + tile.file +
                                 " here, but the game directory has only " +
                                 std::to_string(tileCount) + " tiles");
      return;
    }
    const std::string listed = state.tileNames[tile.number];
    // Compared in upper case because DOS names ignore case: grass.grh in the list matches
    // GRASS.GRH in the game's listing.
    if (UpperCase(listed) != UpperCase(tile.file)) {
      context.findings.Error(where, tile.line,
                             "tile " + std::to_string(tile.number) + " is " + tile.file +
                                 " here, but the game numbers " + listed + " as tile " +
                                 std::to_string(tile.number) +
                                 " (the files' dates in tiles\\ give another order)");
      return;
    }
  }
  // All listed tiles agreed, so the surplus follows the end of the list: with 40 listed and 42
  // numbered, the name shown is that of tile 41.
  if (static_cast<int>(tiles.size()) < tileCount) {
    context.findings.Error(where, 0,
                           "the list has " + std::to_string(tiles.size()) +
                               " tiles, but the game numbers " + std::to_string(tileCount) +
                               "; the first one it does not list is " +
                               state.tileNames[static_cast<int>(tiles.size()) + 1]);
  }
}

}  // namespace velmor::tools
