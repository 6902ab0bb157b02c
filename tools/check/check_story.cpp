// The maps, overlays, labels and glyphs the program itself names: its story
// events, its menus and its dialogue box.

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/graphics/draw_text.h"
#include "game/graphics/drawing.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/pass_override.h"
#include "game/story/story_places.h"
#include "game/ui/menus.h"
#include "game/world/tile_catalogue.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"
#include "tools/lib/world_facts.h"

namespace velmor::tools {
namespace {

// The start map and every map the story's places lie on, each once.
std::vector<std::string> StoryMaps() {
  // The start map stands first and the others follow in the order of kStoryPlaces, which is also
  // the order of the map list in the warning of StoryIsLeftOut. Names are compared exactly here,
  // so two spellings that differ in letter case would count as two maps.
  std::vector<std::string> maps = {kStartMap};
  for (const StoryPlace& place : kStoryPlaces) {
    if (std::find(maps.begin(), maps.end(), place.map) == maps.end()) maps.push_back(place.map);
  }
  return maps;
}

// One menu to try drawing: its name for messages, its layout and its entries. CheckScreenImages
// takes the last entry for rows beyond the list, so lines must hold at least one.
struct ShownMenu {
  const char* what;
  MenuPlace place;
  std::vector<std::string> lines;
};

// The menus as the program opens them; the one item the story gives is the
// axe.
std::vector<ShownMenu> ShownMenus() {
  return {{"the main menu", kMainMenu, MenuTableEntries(kMainMenu.name)},
          {"the yes/no question", kYesNoMenu, MenuTableEntries(kYesNoMenu.name)},
          {"the item list", kItemListMenu, {"Axe"}}};
}

// Where the program's start puts the hero.
constexpr int kStartRow = 6;
constexpr int kStartColumn = 9;

// A start on a blocking cell leaves the hero standing where he could never
// step, unless walk.dat opens it.
void CheckStartCell(CheckContext& context) {
  const std::string file = std::string("maps\\") + kStartMap + ".map";
  const int line = kStartRow * kMapColumns + kStartColumn + 1;
  std::optional<std::vector<std::string>> lines;
  context.session.Attempt([&] { lines = ReadGameLines(file); });
  if (!lines || static_cast<int>(lines->size()) < line) return;
  const double number = RoundHalfEven(ParseNumber((*lines)[static_cast<std::size_t>(line - 1)]));
  // The range is tested while the number is still a double, because converting one too large for
  // an int is undefined and the tile then indexes tileBlocks.
  if (number < 0 || number > kMaxTiles) return;  // said by the map's own check
  const int tile = static_cast<int>(number);
  if (state.tileBlocks[tile] != 1) return;
  // CheckPassOverride takes no arguments, so the map and cell in question go into the shared state
  // before the call, with overrideFound cleared. These values stay set afterwards.
  state.currentMap = kStartMap;
  state.heroRow = kStartRow;
  state.heroCol = kStartColumn;
  state.overrideFound = 0;
  // Stays false if the attempt fails, so the warning is then given as if nothing opened the cell.
  bool opened = false;
  context.session.Attempt([&] { opened = CheckPassOverride(); });
  if (opened) return;
  context.findings.Warning(file, line,
                           "the game starts the hero here, at row 6, column 9, on tile " +
                               std::to_string(tile) +
                               ", which boundary.lst marks as blocking: he stands on a cell he "
                               "could never step onto (give the cell a tile that passes, or "
                               "open it in walk.dat)");
}

}  // namespace

// A world of its own, which uses none of the story's maps, hears it once, and
// not at all once its world.txt says "story none".
bool StoryIsLeftOut(CheckContext& context, const WorldFacts& facts) {
  // True means that the caller keeps quiet about each unreached map, either because the world says
  // so itself or because the single warning below has covered them all.
  if (!facts.tellsTheStory) return true;
  std::string unreached;
  for (const std::string& map : StoryMaps()) {
    // The hero begins on this map without any portal, so reaching it says nothing about whether
    // the world uses the story.
    if (map == kStartMap) continue;
    // One reached story map is enough to treat the story as part of the world. The names gathered
    // so far are dropped, and CheckStoryReached then reports the missing maps one by one.
    if (context.reachableUpper.count(UpperCase(map))) return false;
    unreached += (unreached.empty() ? "" : ", ") + map;
  }
  context.findings.Warning("portal.dat", 0,
                           "no portal leads from frst1 to any of the story's maps (" + unreached +
                               "), so none of its events happens; a world of its own says so "
                               "with the line \"story none\" in world.txt of its sources");
  return true;
}

// The story's maps as the portals reach and name them.
void CheckStoryReached(CheckContext& context, const WorldFacts& facts) {
  const bool leftOut = StoryIsLeftOut(context, facts);
  for (const std::string& map : StoryMaps()) {
    // The lookup goes by upper-cased name, so a portal that spells the map in other letter case is
    // still found. The exact comparison further down then catches it: FRST2 is found for frst2 but
    // differs from it.
    const auto named = context.firstNamed.find(UpperCase(map));
    if (named == context.firstNamed.end()) {
      if (!leftOut) {
        context.findings.Warning("portal.dat", 0,
                                 std::string("no portal leads from frst1 to ") + map +
                                     ", so the story's events there never happen");
      }
      continue;
    }
    const auto& [name, line] = named->second;
    if (name != map) {
      context.findings.Warning("portal.dat", line,
                               "this portal names the story's map " + map + " as \"" + name +
                                   "\", in other letter case; the story's events compare map "
                                   "names exactly, so they never happen there");
    }
  }
}

// An unknown line in the world facts is reported without ending the checks. The portal check needs
// the start portals read, and everything after it needs the catalogue, since it looks up
// tileBlocks and tileNames.
void CheckStoryMaps(CheckContext& context) {
  const WorldFacts facts = ReadWorldFacts(context.gameDir);
  if (facts.unknownLine > 0) {
    context.findings.Error(kWorldFactsFile, facts.unknownLine, kUnknownWorldFact);
  }
  if (context.startPortalsRead) CheckStoryReached(context, facts);
  if (!context.catalogueLoaded) return;
  CheckStartCell(context);
  for (const StoryPlace& overlay : kOverlaidPlaces) {
    bool reached = false;
    for (const std::string& name : context.reachable) {
      reached = reached || UpperCase(name) == UpperCase(overlay.map);
    }
    // A tile that is drawn only on a map no portal leads to cannot fail in this world.
    if (!reached) continue;
    const std::string& name = state.tileNames[overlay.tile];
    // An empty name means the catalogue has no such tile. That is reported by itself, and drawing
    // is tried only for a tile that has a name.
    if (name.empty()) {
      context.findings.Error("tiles", 0,
                             std::string("the game draws tile ") + std::to_string(overlay.tile) +
                                 " for " + overlay.what + ", but tiles\\ holds only " +
                                 std::to_string(static_cast<int>(state.tileCount)) + " tiles");
    } else if (auto failure = DrawFailure(context, PixelXOf(overlay), PixelYOf(overlay),
                                          TileImageName(overlay.tile))) {
      context.findings.Error(
          TileImageName(overlay.tile), 0,
          "tile " + std::to_string(overlay.tile) + ", drawn for " + overlay.what + ", " + *failure);
    }
  }
}

void CheckScreenImages(CheckContext& context) {
  if (auto failure = DrawFailure(context, 0, 130, "diagbox")) {
    context.findings.Error("diagbox.grh", 0, "the dialogue box " + *failure);
  }
  std::set<std::string> reported;  // each image once, at its first failure
  std::set<std::string> lettersDrawn;
  auto check = [&](const std::string& name, Number x, Number y, const std::string& what) {
    // Without a backslash find gives npos and substr returns the whole name, so folder equals name
    // for menutop, while font00\cursor gives font00.
    const std::string folder = name.substr(0, name.find('\\'));
    if (reported.count(name) || reported.count(folder)) return;
    // Glyphs are noted for the size check below and taken out again if drawing fails. The cursor
    // is left out because it is measured against the blank instead.
    if (folder != name && name != "font00\\cursor") lettersDrawn.insert(name);
    if (auto failure = DrawFailure(context, x, y, name)) {
      lettersDrawn.erase(name);
      reported.insert(name);
      // Once the folder itself is in reported, the test at the top of check turns away every later
      // glyph in it.
      if (failure->find("folder is missing") != std::string::npos && folder != name) {
        // One sentence for the whole glyph set rather than one per letter.
        reported.insert(folder);
        context.findings.Error(folder, 0, "the folder of the menu glyphs is missing");
        return;
      }
      context.findings.Error(ImageFileName(name), 0, what + " " + *failure);
    }
  };
  for (const ShownMenu& menu : ShownMenus()) {
    const std::string of = std::string(" in ") + menu.what;
    const MenuPlace& at = menu.place;
    check("menutop", at.x, at.y, "the frame's top" + of);
    for (int rows = 1; rows <= at.rows; ++rows) {
      check("menumid", at.x, FramePieceY(at.y, static_cast<Number>(rows)),
            "the frame's middle" + of);
    }
    // The bottom is tried below every height from one row up to the menu's full count, so shorter
    // frames are covered too: with 3 rows it is tried at pieces 2, 3 and 4.
    for (int rows = 1; rows <= at.rows; ++rows) {
      check("menubtm", at.x, FramePieceY(at.y, static_cast<Number>(rows + 1)),
            "the frame's bottom" + of);
    }
    for (int row = 1; row <= at.rows; ++row) {
      const Number y = MenuLineY(at.y, static_cast<Number>(row));
      // Rows count from 1 and entries from 0. A menu with more rows than entries repeats its last
      // one, so the item list tries "Axe" on every row.
      const std::string& entry = menu.lines[std::min<std::size_t>(row, menu.lines.size()) - 1];
      // The two leading blanks shift the entry to column 2, so "Axe" is tried as five glyphs in
      // columns 0 to 4. The cursor is drawn in column 0, over the first blank.
      const std::string text = "  " + entry;
      for (std::size_t k = 0; k < text.size(); ++k) {
        const std::string glyph = "font00\\" + GlyphName(text[k]);
        check(glyph, MenuLineX(at.x, static_cast<Number>(k)), y,
              text[k] == ' '
                  ? "the blank" + of
                  : "the letter " + std::string(1, text[k]) + " of \"" + entry + "\"" + of);
      }
      check("font00\\cursor", MenuLineX(at.x, 0), y, "the cursor" + of);
    }
  }
  // The menus set their letters one step apart, so a larger glyph covers
  // the letter beside it or the line below.
  const Number step = MenuLineX(0, 1) - MenuLineX(0, 0);
  // Measured between rows 1 and 2 because menu rows count from 1. Taking both steps from the
  // layout functions keeps this check in line with where the menus really draw.
  const Number lineStep = MenuLineY(0, 2) - MenuLineY(0, 1);
  for (const std::string& name : lettersDrawn) {
    ImageFacts facts;
    context.session.Attempt([&] { facts = ReadImageFacts(ImageFileName(name)); });
    // A glyph exactly as large as the step still fits; one pixel more in either direction is
    // reported.
    if (facts.width <= step && facts.height <= lineStep) continue;
    context.findings.Warning(ImageFileName(name), 0,
                             "the glyph is " + std::to_string(facts.width) + "x" +
                                 std::to_string(facts.height) + "; the menus set their letters " +
                                 std::to_string(static_cast<int>(step)) + " pixels apart and " +
                                 "their lines " + std::to_string(static_cast<int>(lineStep)) +
                                 ", so it covers the letter beside it or the line below");
  }
  ImageFacts cursor;
  ImageFacts blank;
  context.session.Attempt([&] {
    cursor = ReadImageFacts("font00\\cursor.grh");
    blank = ReadImageFacts("font00\\space.grh");
  });
  // The sizes are compared only when both images exist. Being larger in one direction is enough,
  // since the blank then cannot cover the whole cursor.
  if (cursor.exists && blank.exists &&
      (cursor.width > blank.width || cursor.height > blank.height)) {
    context.findings.Warning("font00/cursor.grh", 0,
                             "the cursor is larger than the blank glyph that erases it, so "
                             "moving the cursor leaves part of it behind");
  }
}

}  // namespace velmor::tools
