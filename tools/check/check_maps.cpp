// The maps the hero can reach from frst1 through portals: their files,
// their cells' tiles, and their sections of portal.dat.

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

// Walks the world breadth first from frst1: each map taken from the queue has its file and cells
// checked, then its section of portal.dat is loaded by the game's own LoadPortals and each
// portal's target is queued once. The portals that can act are set aside and judged for their
// design only after the walk, when every section has been seen. The game's global state carries
// the current map and its portal table between the steps, so each step sets currentMap and reloads
// before it reads. CheckCatalogue must have run first, or the cell checks are skipped.
constexpr const char* kPortalFile = "portal.dat";
constexpr int kMapLines = kMapRows * kMapColumns;
// Both ends of the slot range count, hence the + 1.
constexpr int kPortalTableLines =
    decltype(GameState::portalSlots)::kLast - decltype(GameState::portalSlots)::kFirst + 1;
constexpr int kLastRow = kMapRows - 1;
constexpr int kLastColumn = kMapColumns - 1;

// A map waiting in the queue, with the portal that first led to it, so that a missing map file can
// be reported at the portal line that names it.
struct Arrival {
  std::string map;
  int portalLine = 0;  // the target's line in portal.dat; 0 for frst1, where the game starts
  std::string portalText;
};

// Only a name without a dot gets the extension: "frst1" becomes maps\frst1.map, while a name that
// already holds a dot is used as it stands.
std::string MapFileName(const std::string& map) {
  return "maps\\" + (map.find('.') == std::string::npos ? map + ".map" : map);
}

// Cells count from 0, row by row, so the quotient by the number of columns is the row and the
// remainder the column. The same cell stands on line cell + 1 of the map file.
std::string CellText(int cell) {
  return "the cell at row " + std::to_string(cell / kMapColumns) + ", column " +
         std::to_string(cell % kMapColumns);
}

// Empty text is not all digits, although the loop finds nothing wrong in it.
bool AllDigits(const std::string& text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

}  // namespace

// Removes spaces only; tabs and other characters stay.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // Text of nothing but blanks has no first character to start from, and substr would throw on
  // npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Accepts one leading sign, digits and at most one point, and needs at least one digit: "-1",
// "2.5" and ".5" pass, while "", "-", "1.2.3" and "1e5" do not.
bool IsNumberText(const std::string& text) {
  const std::string trimmed = Trim(text);
  std::size_t at = trimmed.empty() || (trimmed[0] != '-' && trimmed[0] != '+') ? 0 : 1;
  bool digits = false;
  bool point = false;
  for (; at < trimmed.size(); ++at) {
    if (trimmed[at] >= '0' && trimmed[at] <= '9') {
      digits = true;
    } else if (trimmed[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

namespace {

class MapWalk {
 public:
  explicit MapWalk(CheckContext& context) : context_(context) {
    context_.session.Attempt([&] {
      portalLines_ = ReadGameLines(kPortalFile);
      if (!portalLines_) return;
      // Entry i holds the fields of line i of portalLines_, which lets HeaderLine turn an index
      // into a line number.
      for (const std::string& line : *portalLines_) portalFields_.push_back(FieldsOfLine(line));
    });
  }

  void Run() {
    if (!portalLines_) {
      context_.findings.Error(kPortalFile, 0,
                              "the file is missing; the game reads it at its start");
    }
    queue_.push_back({"frst1", 0, ""});
    context_.reachableUpper.insert("FRST1");
    context_.firstNamed["FRST1"] = {"frst1", 0};
    while (!queue_.empty()) {
      const Arrival arrival = queue_.front();
      queue_.pop_front();
      if (!CheckMapFile(arrival)) continue;
      context_.reachable.push_back(arrival.map);
      if (portalLines_) CheckPortals(arrival.map);
    }
    for (const PortalInUse& use : designs_) {
      CheckEdgeApproach(use);
      CheckDesign(use);
    }
  }

 private:
  // False when the map cannot be loaded at all.
  bool CheckMapFile(const Arrival& arrival) {
    const std::string file = MapFileName(arrival.map);
    std::optional<std::vector<std::string>> lines;
    context_.session.Attempt([&] { lines = ReadGameLines(file); });
    if (!lines) {
      if (arrival.portalLine == 0) {
        context_.findings.Error(file, 0, "the map file is missing; the game starts on this map");
      } else {
        context_.findings.Error(kPortalFile, arrival.portalLine,
                                arrival.portalText + " leads to \"" + arrival.map +
                                    "\", which names no map: " + file + " is missing");
      }
      return false;
    }
    if (lines->size() < kMapLines) {
      context_.findings.Error(file, static_cast<int>(lines->size()),
                              "the map ends after " + std::to_string(lines->size()) +
                                  " lines; the game reads 240, one per cell, and stops at the "
                                  "end of the file");
    }
    if (context_.catalogueLoaded) CheckCells(file, *lines);
    return true;
  }

  void CheckCells(const std::string& file, const std::vector<std::string>& lines) {
    // One finding per tile number and fault, at its first cell.
    std::map<std::string, std::size_t> firstFinding;
    std::map<std::string, int> moreCells;
    const int cells = std::min<int>(kMapLines, static_cast<int>(lines.size()));
    for (int cell = 0; cell < cells; ++cell) {
      const double number = RoundHalfEven(ParseNumber(lines[cell]));
      std::string fault;
      std::string key;
      bool rounded = false;
      if (number < 0 || number > kMaxTiles) {
        key = "range " + lines[cell];
        fault = CellText(cell) + " holds tile number " +
                Trim(FormatNumber(static_cast<Number>(number))) +
                "; the catalogue has room for tiles 1 to " + std::to_string(kMaxTiles) + " only";
      } else {
        const int tile = static_cast<int>(number);
        const std::string& name = state.tileNames[tile];
        // A cell line that starts with no number ("x1") is read as 0: say
        // what it holds, not only the tile 0 it shows.
        const std::string shows = tile != 0 || IsNumberText(lines[cell])
                                      ? " shows tile " + std::to_string(tile)
                                      : " holds \"" + lines[cell].substr(0, 40) +
                                            "\", which the game reads as tile " +
                                            std::to_string(tile);
        if (name.empty()) {
          key = "entry " + std::to_string(tile);
          fault = CellText(cell) + shows + ", which has no entry in the catalogue (tiles\\ holds " +
                  std::to_string(static_cast<int>(state.tileCount)) + " tiles)";
        } else if (auto failure =
                       DrawFailure(context_, kTileSide * (cell % kMapColumns),
                                   kTileSide * (cell / kMapColumns), TileImageName(tile))) {
          key = "image " + std::to_string(tile) + *failure;
          fault = CellText(cell) + shows + ", whose image " + TileImageName(tile) + " " + *failure;
          if (failure->find("at (") != std::string::npos) key = "place " + std::to_string(tile);
        } else if (ParseNumber(lines[cell]) != number) {
          // "1.5" draws tile 2: the game rounds a cell's number, an exact
          // half to the even tile.
          key = "rounded " + lines[cell];
          fault = CellText(cell) + " holds \"" + lines[cell].substr(0, 40) +
                  "\", which the game rounds to tile " + std::to_string(tile);
          rounded = true;
        }
      }
      if (key.empty()) continue;
      if (firstFinding.count(key)) {
        ++moreCells[key];
        continue;
      }
      firstFinding[key] = context_.findings.All().size();
      if (rounded) {
        context_.findings.Warning(file, cell + 1, fault);
      } else {
        context_.findings.Error(file, cell + 1, fault);
      }
    }
    for (const auto& [key, more] : moreCells) {
      // Said once in the first cell's finding rather than repeated per cell.
      context_.findings.AppendToMessage(firstFinding[key],
                                        " (and " + std::to_string(more) + " more cells)");
    }
  }

  // The line of the section's header, found the way the game finds it: the
  // first field of the file that, upper-cased, is "//" and the map's name.
  int HeaderLine(const std::string& map) const {
    // Returns a 1-based line, with 0 for no header; CheckPortals relies on 0 to tell a missing
    // section from a broken one.
    const std::string header = SectionHeader(map);
    for (std::size_t i = 0; i < portalFields_.size(); ++i) {
      for (const std::string& field : portalFields_[i]) {
        if (UpperCase(field) == header) return static_cast<int>(i) + 1;
      }
    }
    return 0;
  }

  void CheckPortals(const std::string& map) {
    const int header = HeaderLine(map);
    state.currentMap = map;
    const std::optional<DosError> error = context_.session.Attempt([] { LoadPortals(); });
    if (error && header == 0) {
      const std::string wanted = SectionHeader(map);
      for (std::size_t i = 0; i < portalLines_->size(); ++i) {
        if (!EqualsWhenUpperCased(Trim((*portalLines_)[i]), wanted)) continue;
        context_.findings.Error(kPortalFile, static_cast<int>(i) + 1,
                                "the header of " + map +
                                    " has blanks around it, so the game does not find it; it "
                                    "reads to the end of the file looking for it and stops");
        return;
      }
      context_.findings.Error(kPortalFile, 0,
                              "there is no section \"//" + map + "\" for the map " + map +
                                  "; the game reads to the end of the file looking for it and "
                                  "stops");
      return;
    }
    if (error == DosError::SubscriptOutOfRange) {
      context_.findings.Error(kPortalFile, header,
                              "the section \"//" + map + "\" runs for more than " +
                                  std::to_string(kPortalTableLines) +
                                  " lines before its end line; the game's table holds " +
                                  std::to_string(kPortalTableLines) + " (" +
                                  std::to_string(kPortalTableLines / kPortalLines) +
                                  " portals) and it stops with \"Subscript out of range\"");
      return;
    }
    if (error) {
      context_.findings.Error(kPortalFile, header,
                              "the section \"//" + map +
                                  "\" has no end line holding \\\\; the game reads past the end "
                                  "of the file");
      return;
    }
    if (EqualsWhenUpperCased(map, "FRST1")) context_.startPortalsRead = true;
    // A section without its end line runs on into the next one, whose
    // header and lines the game then takes as portals of this map.
    using Slots = decltype(state.portalSlots);
    for (int slot = Slots::kFirst; slot <= Slots::kLast && !state.portalSlots[slot].empty();
         ++slot) {
      const std::string& line = state.portalSlots[slot];
      if (line.compare(0, 2, "//") != 0) continue;
      context_.findings.Error(kPortalFile, header,
                              "the section \"//" + map +
                                  "\" has no end line holding \\\\ "
                                  "before the next header (line " +
                                  std::to_string(header + slot) + ", \"" + line +
                                  "\"); the game reads on and takes the lines after it as "
                                  "portals of " +
                                  map);
      return;
    }
    misshapen_ = CheckSectionShape(map, header);
    if (!HasPortalAt(kFirstPortalSlot)) CheckBlankAfterHeader(map, header);
    for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) {
      if (context_.session.Attempt([s] { PortalAt(s); })) {
        context_.findings.Error(kPortalFile, header + s,
                                "a portal of " + map +
                                    " has a row or column beyond the game's range (about "
                                    "3.4E+38); the game stops with \"Overflow\" at the first "
                                    "arrow key on " +
                                    map);
        continue;
      }
      CheckPortal(map, header, s);
    }
  }

  // The section as read: its lines come four to a portal, and the game
  // reads only the first section of a map. True when a line too many or too
  // few is said, the cause of the misread portals after it.
  bool CheckSectionShape(const std::string& map, int header) {
    using Slots = decltype(state.portalSlots);
    int lines = 0;
    while (lines < kPortalTableLines && !state.portalSlots[Slots::kFirst + lines].empty()) ++lines;
    while (lines < kPortalTableLines && header + lines < static_cast<int>(portalLines_->size()) &&
           (*portalLines_)[static_cast<std::size_t>(header + lines)].find("\\\\") ==
               std::string::npos) {
      ++lines;
    }
    bool rowsFilled = true;
    for (int slot = Slots::kFirst; slot < Slots::kFirst + lines; slot += kPortalLines) {
      rowsFilled = rowsFilled && !Trim(state.portalSlots[slot]).empty();
    }
    const bool misshapen = rowsFilled && lines % kPortalLines != 0;
    if (misshapen) {
      context_.findings.Warning(kPortalFile, header,
                                "the section of " + map + " holds " + std::to_string(lines) +
                                    " lines, not four to a portal (row, column, target map, "
                                    "directive): a line too many or too few shifts every portal "
                                    "after it");
    }
    const std::string wanted = SectionHeader(map);
    for (std::size_t i = static_cast<std::size_t>(header + lines); i < portalFields_.size(); ++i) {
      for (const std::string& field : portalFields_[i]) {
        if (UpperCase(field) != wanted) continue;
        context_.findings.Warning(kPortalFile, static_cast<int>(i) + 1,
                                  "a second section of " + map + " (the first is on line " +
                                      std::to_string(header) +
                                      "): the game reads only the first, so the portals of this "
                                      "one never act");
        return misshapen;
      }
    }
    return misshapen;
  }

  // An empty row line ends a section's portals: one right after the header
  // leaves every portal below it dead.
  void CheckBlankAfterHeader(const std::string& map, int header) {
    const std::vector<std::string>& lines = *portalLines_;
    // The header's line counts from 1 and the vector from 0, so the same value is the index of the
    // line right after the header.
    const std::size_t next = static_cast<std::size_t>(header);
    if (next >= lines.size() || !Trim(lines[next]).empty()) return;
    // Looks below the blank line up to the end line with its two backslashes. Only a line with
    // text there gives a warning, so a section that is simply empty passes in silence.
    for (std::size_t at = next + 1;
         at < lines.size() && lines[at].find("\\\\") == std::string::npos; ++at) {
      if (Trim(lines[at]).empty()) continue;
      // Remembered so that CheckDesign does not also complain that this map has no way back.
      deadSections_.insert(UpperCase(map));
      context_.findings.Warning(kPortalFile, header + 1,
                                "a blank line right after the header of " + map +
                                    " ends its portals before the first: the portals below it "
                                    "never act");
      return;
    }
  }

  void CheckPortal(const std::string& map, int header, int s) {
    const Portal read = PortalAt(s);
    const double row = read.row;
    const double column = read.column;
    const std::string& target = read.target;
    const std::string& directive = read.directive;
    const std::string portal = PortalName(map, read);
    const bool inside = row >= 0 && row <= kLastRow && column >= 0 && column <= kLastColumn;
    const bool overEdge =
        ((row == -1 || row == kMapRows) && column >= 0 && column <= kLastColumn) ||
        ((column == -1 || column == kMapColumns) && row >= 0 && row <= kLastRow);
    if ((!inside && !overEdge) || row != RoundHalfEven(row) || column != RoundHalfEven(column)) {
      context_.findings.Warning(kPortalFile, header + s,
                                portal + " lies where the hero can never step, so it never acts");
    }
    for (int part = 0; part <= 1 && !misshapen_; ++part) {
      const std::string& text = state.portalSlots[s + part];
      if (IsNumberText(text)) continue;
      context_.findings.Warning(kPortalFile, header + s + part,
                                std::string("the ") + (part == 0 ? "row" : "column") + " \"" +
                                    text + "\" of " + portal +
                                    " is no number; the game takes it as " +
                                    Trim(FormatNumber(static_cast<Number>(ParseNumber(text)))));
    }
    CheckDirective(portal, directive, header + s + 3);
    if (target.empty()) return;
    if (inside || overEdge) designs_.push_back({map, header + s, s, read});
    if (!context_.reachableUpper.insert(UpperCase(target)).second) return;
    context_.firstNamed[UpperCase(target)] = {target, header + s + 2};
    queue_.push_back({target, header + s + 2, portal});
  }

  void CheckDirective(const std::string& portal, const std::string& directive, int line) {
    const std::string upper = UpperCase(directive);
    // The game wants NOSTAY exactly, so the warning is for text that matches only after trimming.
    if (upper != kNoStay && Trim(upper) == kNoStay) {
      context_.findings.Warning(kPortalFile, line,
                                "the directive of " + portal +
                                    " has a blank around NOSTAY, so it is no directive: the hero "
                                    "keeps the place he stepped onto");
    }
    // Searches the whole text and not just its start, to catch a MOVETO with something before it,
    // which the next test reports.
    const std::size_t moveTo = upper.find(kMoveTo);
    if (moveTo == std::string::npos) return;
    const std::string fields = upper.substr(moveTo + kMoveTo.size(), kMoveToDigits);
    if (moveTo != 0) {
      context_.findings.Warning(kPortalFile, line,
                                "the directive of " + portal +
                                    " does not start with MOVETO, so the game reads its row, "
                                    "column and facing from the wrong places");
    } else if (fields.size() < kMoveToDigits || !AllDigits(fields)) {
      context_.findings.Warning(kPortalFile, line,
                                "the directive of " + portal +
                                    " needs five digits after MOVETO (two of row, two of column, "
                                    "one of facing); \"" +
                                    directive + "\" places the hero wrongly");
    } else {
      // The digits are known to be good here, so the game's own reading can be used: MOVETO05123
      // gives row 5, column 12, facing 3. Two digits cannot be negative, so only the upper limits
      // of row and column need a test, while a facing of 0 is possible.
      const HeroPlace landing = LandingOf(directive, {});
      const int row = static_cast<int>(landing.row);
      const int column = static_cast<int>(landing.column);
      const int facing = static_cast<int>(landing.facing);
      if (row > kLastRow || column > kLastColumn || facing < 1 || facing > 4) {
        context_.findings.Warning(kPortalFile, line,
                                  "the directive of " + portal + " places the hero at row " +
                                      std::to_string(row) + ", column " + std::to_string(column) +
                                      ", facing " + std::to_string(facing) + "; rows are 0 to " +
                                      std::to_string(kLastRow) + ", columns 0 to " +
                                      std::to_string(kLastColumn) + " and facings 1 to 4");
      }
    }
  }

  // A portal on a cell the hero can step onto, kept for the checks of its
  // target once every reachable map has been read.
  struct PortalInUse {
    std::string map;
    int line;  // its row line in portal.dat
    int slot;  // its row line's slot in the table of `map`
    Portal portal;
  };

  // Where the hero stands on the target once `use` has acted, for each way
  // he can face as he steps onto its cell: over an edge only facing over
  // it, inside the grid from any side.
  static std::vector<HeroPlace> Landings(const Portal& portal) {
    // The facing matters because without a fixed place in the directive the landing can depend on
    // the side the hero comes from. A portal over an edge can be entered in only one direction.
    std::vector<Number> facings;
    if (portal.row == -1)
      facings = {1};
    else if (portal.row == kMapRows)
      facings = {3};
    else if (portal.column == kMapColumns)
      facings = {2};
    else if (portal.column == -1)
      facings = {4};
    else
      facings = {1, 2, 3, 4};
    std::vector<HeroPlace> landings;
    for (const Number facing : facings) {
      const HeroPlace landing = LandingOf(portal.directive, {portal.row, portal.column, facing});
      // Landings are compared by place and not by facing, so a MOVETO portal inside the grid,
      // which gives the same cell for all four facings, is checked once.
      const bool seen = std::any_of(landings.begin(), landings.end(), [&](const HeroPlace& p) {
        return p.row == landing.row && p.column == landing.column;
      });
      if (!seen) landings.push_back(landing);
    }
    return landings;
  }

  // The design of a portal as the world's maker meant it: a way back from
  // its target, a landing the hero can stand on, and no portal there that
  // carries him straight on.
  void CheckDesign(const PortalInUse& use) {
    const std::string portal = PortalName(use.map, use.portal);
    const std::string& target = use.portal.target;
    state.currentMap = target;
    // A table that cannot be read, or holds a portal the game cannot take,
    // is said at the target.
    if (context_.session.Attempt([] {
          LoadPortals();
          for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) PortalAt(s);
        })) {
      return;
    }
    // A section whose portals a blank line ends has been said; its lack of
    // a way back follows from it.
    bool wayBack = deadSections_.count(UpperCase(target)) > 0;
    for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) {
      wayBack = wayBack || UpperCase(PortalAt(s).target) == UpperCase(use.map);
    }
    if (!wayBack) {
      context_.findings.Warning(kPortalFile, use.line,
                                portal + " leads to " + target + ", but no portal of " + target +
                                    " leads back to " + use.map);
    }
    for (const HeroPlace& landing : Landings(use.portal)) {
      if (CheckChain(use, portal, landing) || CheckLandingCell(use, portal, landing)) return;
    }
  }

  // The game goes on over the target's table from the slot after the
  // portal's own, so a later portal there on the landing acts at once.
  bool CheckChain(const PortalInUse& use, const std::string& portal, const HeroPlace& landing) {
    // Starts after the portal's own slot number although the table is now the target's; portals in
    // earlier slots there are passed over and do not carry the hero on.
    for (int s = use.slot + kPortalLines; HasPortalAt(s); s += kPortalLines) {
      const Portal next = PortalAt(s);
      if (next.row != landing.row || next.column != landing.column) continue;
      context_.findings.Warning(kPortalFile, use.line,
                                portal + " lands the hero at row " + PlaceText(landing) + " of " +
                                    use.portal.target + ", where a later portal of " +
                                    use.portal.target + " (line " +
                                    std::to_string(HeaderLine(use.portal.target) + s) +
                                    ") carries him straight on to " + next.target);
      return true;
    }
    return false;
  }

  // The tile of the cell `place` (on the grid) of `map` when it stops the
  // hero stepping onto it, walk.dat opening none; nothing when he may, or
  // when the map cannot say (its own check says why).
  std::optional<int> BlockingTile(const std::string& map, const HeroPlace& place) {
    if (!context_.catalogueLoaded) return std::nullopt;
    std::optional<std::vector<std::string>> lines;
    context_.session.Attempt([&] { lines = ReadGameLines(MapFileName(map)); });
    if (!lines || lines->size() < kMapLines) return std::nullopt;
    for (int cell = 0; cell < kMapLines; ++cell) state.mapCells[cell + 1] = (*lines)[cell];
    state.currentMap = map;
    bool blocks = false;
    int tile = 0;
    const auto failure = context_.session.Attempt([&] {
      tile = TileAtCell(place.row * kMapColumns + place.column);
      if (state.tileBlocks[tile] != 1) return;
      state.heroRow = place.row;
      state.heroCol = place.column;
      state.facing = place.facing;
      state.overrideFound = 0;
      blocks = !CheckPassOverride();
    });
    if (failure || !blocks) return std::nullopt;
    return tile;
  }

  // A portal over an edge acts when the hero steps over it from the edge's
  // cell beside it; when that cell blocks, he never stands there.
  void CheckEdgeApproach(const PortalInUse& use) {
    const Portal& portal = use.portal;
    const bool inside = portal.row >= 0 && portal.row < kMapRows && portal.column >= 0 &&
                        portal.column < kMapColumns;
    if (inside) return;
    // Facing over the edge as he steps: up, right, down or left.
    const Number facing = portal.row == -1               ? 1
                          : portal.column == kMapColumns ? 2
                          : portal.row == kMapRows       ? 3
                                                         : 4;
    const HeroPlace edge{std::clamp<Number>(portal.row, 0, kMapRows - 1),
                         std::clamp<Number>(portal.column, 0, kMapColumns - 1), facing};
    const std::optional<int> tile = BlockingTile(use.map, edge);
    if (!tile) return;
    context_.findings.Warning(kPortalFile, use.line,
                              PortalName(use.map, portal) + " lies over the edge beside row " +
                                  PlaceText(edge) + ", whose tile " + std::to_string(*tile) +
                                  " boundary.lst marks as blocking: the hero never stands there "
                                  "to step over, so the portal never acts");
  }

  // A landing on a blocking cell: the game takes the hero's step back there,
  // or, off the grid, leaves him on the blocking cell of the edge.
  bool CheckLandingCell(const PortalInUse& use, const std::string& portal, HeroPlace landing) {
    const bool onTheGrid = landing.row >= 0 && landing.row <= kMapRows - 1 && landing.column >= 0 &&
                           landing.column <= kMapColumns - 1;
    landing.row = std::clamp<Number>(landing.row, 0, kMapRows - 1);
    landing.column = std::clamp<Number>(landing.column, 0, kMapColumns - 1);
    const std::optional<int> tile = BlockingTile(use.portal.target, landing);
    if (!tile) return false;
    const std::string where = " at row " + PlaceText(landing) + " of " + use.portal.target +
                              ", on tile " + std::to_string(*tile) +
                              ", which boundary.lst marks as blocking";
    context_.findings.Warning(
        kPortalFile, use.line,
        onTheGrid ? portal + " lands the hero" + where +
                        ": the game takes his step back there, so he stands one cell off "
                        "the landing"
                  : portal + " leaves the hero over the edge, and the game sets him" + where +
                        ": he stands on a cell he could never step onto");
    return true;
  }

  // Leaves out the word "row", which the callers write before it: the result reads "5, column 12".
  static std::string PlaceText(const HeroPlace& place) {
    return Trim(FormatNumber(place.row)) + ", column " + Trim(FormatNumber(place.column));
  }

  static std::string PortalName(const std::string& map, const Portal& portal) {
    return "the portal at row " + Trim(FormatNumber(portal.row)) + ", column " +
           Trim(FormatNumber(portal.column)) + " of " + map;
  }

  CheckContext& context_;
  std::vector<PortalInUse> designs_;
  bool misshapen_ = false;              // the section being read has a line too many or too few
  std::set<std::string> deadSections_;  // upper-cased maps whose portals a blank line ends
  // Empty when portal.dat could not be read, which differs from a file without lines; CheckPortals
  // runs only when it is set.
  std::optional<std::vector<std::string>> portalLines_;
  std::vector<std::vector<std::string>> portalFields_;
  std::deque<Arrival> queue_;
};

}  // namespace

// Leaves reachable and reachableUpper in the context for later checks. The game's state is not put
// back: current map, portal table, map cells and hero's place stay as the last step set them, so a
// check that follows must set what it needs.
void CheckMapsAndPortals(CheckContext& context) { MapWalk(context).Run(); }

}  // namespace velmor::tools
