// velmor-map-picture: a world at a glance.
//
//   velmor-map-picture map   DRIVE_OR_GAME_DIR NAME OUT.png [--flags ug3,frst2,mud2]
//   velmor-map-picture world DRIVE_OR_GAME_DIR OUT.png [--columns N] [--labels]
//   velmor-map-picture graph DRIVE_OR_GAME_DIR OUT.dot
//
// Maps are drawn by the game's own LoadMap on the machine and taken from its
// screen, so a picture is exactly what the game shows (rows 0 to 191; the
// status line below the map is not part of it). --flags names the story
// flags that are set: the axe of ug3 is drawn until "ug3" is given, the cut
// obstacles of frst2 and mud2 once "frst2" or "mud2" is.

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/graphics/drawing.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/story/story_overlays.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"
#include "hosts/machine/machine.h"
#include "png/indexed_png.h"
#include "tools/lib/command_line.h"
#include "tools/lib/game_files.h"
#include "tools/lib/game_session.h"
#include "tools/lib/output_file.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

constexpr int kMapHeight = kMapRows * kTileSide;  // 192
// The label itself is 8 rows high, which leaves 2 blank rows between the name and its map.
constexpr int kLabelHeight = 10;
constexpr int kGap = 4;

// Inside velmor::tools the plain name Portal means this struct; the game's own has to be written
// velmor::Portal.
struct Portal {
  std::string from;
  std::string to;
  int row;
  int column;
};

struct World {
  std::vector<std::string> maps;  // reachable from frst1 first, then the rest of maps\ by name
  // Upper-case names of frst1 and every portal target found, including targets that have no map
  // file and so are not in maps.
  std::set<std::string> reachableUpper;
  std::vector<Portal> portals;
};

// The game as it stands after its start: catalogue, graphics mode, palette.
void StartGame(GameSession& session, const std::string& place) {
  // Comes first, as it makes the copied game directory the current one, and the procedures below
  // read their files from there.
  session.PutGameDirectory(FindGameDirectory(place));
  ResetGameState();
  session.Run(place, [] {
    LoadTileCatalogue();
    SetGraphicsMode();
    LoadPalette();
  });
}

// Copies the top left part of the machine's screen. Screen rows lie kScreenWidth apart whatever
// width is asked for, so width must not exceed that. The next drawing replaces the screen, so the
// copy has to be taken before it.
png::IndexedImage ScreenPart(int height, int width = kScreenWidth) {
  const machine::ScreenState& screen = machine::Screen();
  png::IndexedImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    const auto row = screen.pixels.begin() + y * kScreenWidth;
    image.pixels.insert(image.pixels.end(), row, row + width);
  }
  for (const auto& entry : screen.palette) {
    image.palette.push_back(
        {png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]), png::SixBitTo8(entry[2])});
  }
  return image;
}

// When LoadMap stops on a map, the cell whose tile cannot be drawn: each
// line read as LoadMap reads it and its tile drawn alone. Cells that draw
// are drawn, so the rest of the map shows.
struct CellFailure {
  int cell = 0;
  int tile = 0;
  DosError error = DosError::FileNotFound;
};

std::optional<CellFailure> FirstUndrawableCell(GameSession& session, const std::string& map) {
  // A name with a dot is taken as a whole file name; otherwise "frst1" becomes maps\frst1.map.
  const std::string file = "maps\\" + (map.find('.') == std::string::npos ? map + ".map" : map);
  std::optional<std::vector<std::string>> lines;
  // The error itself is dropped: if reading fails, lines stays empty and the caller reports the
  // error LoadMap gave.
  session.Attempt([&] { lines = ReadGameLines(file); });
  if (!lines) return std::nullopt;
  std::optional<CellFailure> first;
  // A file with too few lines ends the loop early, so cells without a line are not looked at.
  for (int cell = 0; cell < kMapRows * kMapColumns && cell < static_cast<int>(lines->size());
       ++cell) {
    const int tile = SlotNumber(ParseNumber((*lines)[static_cast<std::size_t>(cell)]));
    // Each cell gets an Attempt of its own, so a tile that fails does not keep the later ones from
    // being drawn.
    const auto error = session.Attempt([&] {
      DrawImage(static_cast<Number>(kTileSide * (cell % kMapColumns)),
                static_cast<Number>(kTileSide * (cell / kMapColumns)), TileImageName(tile));
    });
    if (error && !first) first = CellFailure{cell, tile, *error};
  }
  return first;
}

std::string CellFailureText(const CellFailure& failure) {
  return "the cell at row " + std::to_string(failure.cell / kMapColumns) + ", column " +
         std::to_string(failure.cell % kMapColumns) + " (line " + std::to_string(failure.cell + 1) +
         ") shows tile " + std::to_string(failure.tile) + ", whose image tiles\\" +
         state.tileNames[failure.tile] + " cannot be drawn (" +
         std::string(ErrorText(failure.error)) + ")";
}

// `partial`: a map with an undrawable cell is drawn without it, with a
// warning naming the cell; otherwise it is refused, naming the cell.
png::IndexedImage DrawMap(GameSession& session, const std::string& map,
                          const std::set<std::string>& flags, bool partial = false) {
  // Clearing belongs to the attempt because the screen is shared: whatever was drawn before, a
  // label or another map, must not show through.
  std::optional<DosError> error = session.Attempt([&] {
    ClearScreen();
    LoadMap(map);
  });
  if (error) {
    ClearScreen();
    const std::optional<CellFailure> cell = FirstUndrawableCell(session, map);
    // No failing cell was found, because the file could not be read or because its tiles all draw
    // alone. The map is then refused with LoadMap's own error, even when partial is set.
    if (!cell) throw ToolError("maps\\" + map + ": " + std::string(ErrorText(*error)));
    if (!partial) throw ToolError("maps\\" + map + ": " + CellFailureText(*cell));
    std::cerr << "velmor-map-picture: maps\\" << map << ": warning: " << CellFailureText(*cell)
              << "; the world picture leaves it black\n";
    // LoadMap stopped before its end, so the current map is set here, ahead of the story overlays.
    state.currentMap = map;
  }
  // The story's marks, drawn by the game's own procedure for the flags asked for.
  state.flagUg3 = flags.count("UG3") ? "1" : "";
  // Flags that were not asked for are emptied as well, so nothing carries over from a map drawn
  // earlier in the same session.
  state.flagFrst2 = flags.count("FRST2") ? "1" : "";
  state.flagMud2 = flags.count("MUD2") ? "1" : "";
  session.Run("tiles", [] { DrawStoryOverlays(); });
  return ScreenPart(kMapHeight);
}

// Walks the portals breadth first from frst1, then adds the map files the walk did not reach. The
// queue keeps each name as the first portal spells it, while reachableUpper compares in upper
// case, so portals to "ug3" and "UG3" queue one map but are both recorded. Changes
// state.currentMap and the loaded portals as it goes.
World ReadWorld(GameSession& session) {
  World world;
  std::vector<std::string> queue = {"frst1"};
  world.reachableUpper.insert("FRST1");
  // Goes by index because the loop body appends to the queue, which would invalidate iterators.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    // A copy, not a reference: push_back below may move the queue's strings while the name is
    // still in use.
    const std::string map = queue[next];
    bool present = false;
    // A host error here leaves present false, so it counts as a missing map.
    session.Attempt([&] {
      present =
          GameFileExists("maps\\" + (map.find('.') == std::string::npos ? map + ".map" : map));
    });
    // The map is left out of the list, but portals already recorded as leading to it stay.
    if (!present) continue;
    world.maps.push_back(map);
    state.currentMap = map;
    // A map whose portals cannot be loaded is still listed; it just leads nowhere.
    if (session.Attempt([] { LoadPortals(); })) continue;
    for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) {
      const velmor::Portal portal = PortalAt(s);
      const std::string& target = portal.target;
      if (target.empty()) continue;
      world.portals.push_back(
          {map, target, static_cast<int>(portal.row), static_cast<int>(portal.column)});
      // The name is marked when it is queued, not when it is visited, so maps that lead to each
      // other cannot keep the walk going for ever.
      if (world.reachableUpper.insert(UpperCase(target)).second) queue.push_back(target);
    }
  }
  // Portals of these maps are not read, so the graph shows no edges leaving them.
  std::vector<std::string> others;
  for (const std::string& file : session.FilesIn("velmor", "maps")) {
    std::string name = file.substr(0, file.rfind('.'));
    const std::string lower = LowerCase(name);
    if (!world.reachableUpper.count(UpperCase(lower))) others.push_back(lower);
  }
  // Sorting makes the order independent of how the folder happens to be listed.
  std::sort(others.begin(), others.end());
  world.maps.insert(world.maps.end(), others.begin(), others.end());
  return world;
}

// The map's name in the host's font, as the game prints its text.
png::IndexedImage Label(GameSession& session, const std::string& name) {
  // Uses the same screen as the maps and clears it, so a map must be copied out before the next
  // label is printed.
  session.Run(name, [&] {
    ClearScreen();
    SetTextCursor(1, 1);
    PrintText(name.substr(0, 40), false);
  });
  return ScreenPart(8);
}

// Copies indices only; the palette is the caller's concern. Width is clipped to the source, but
// nothing is clipped to the target, so the whole block must lie inside it.
void Blit(png::IndexedImage& to, const png::IndexedImage& from, int x, int y, int width) {
  for (int row = 0; row < from.height; ++row) {
    for (int col = 0; col < std::min(width, from.width); ++col) {
      to.pixels[static_cast<std::size_t>((y + row) * to.width + x + col)] =
          from.pixels[static_cast<std::size_t>(row * from.width + col)];
    }
  }
}

void WritePng(const std::string& path, const png::IndexedImage& image) {
  try {
    png::WriteIndexedPng(path, image);
  } catch (const png::PngError& error) {
    throw ToolError(error.what());
  }
}

// Flags are kept in upper case, as DrawMap looks them up. An empty list gives an empty set, while
// an empty name between two commas is refused like any unknown one.
std::set<std::string> FlagSet(const std::string& list) {
  std::set<std::string> flags;
  std::stringstream in(list);
  for (std::string flag; std::getline(in, flag, ',');) {
    const std::string upper = UpperCase(flag);
    if (upper != "UG3" && upper != "FRST2" && upper != "MUD2") {
      throw ToolError("--flags: \"" + flag + "\" is no story flag (ug3, frst2, mud2)");
    }
    flags.insert(upper);
  }
  return flags;
}

void PictureOfMap(const std::string& place, const std::string& map, const std::string& out,
                  const std::string& flags) {
  // Parsed before the session exists, so a mistyped flag is refused before the game directory is
  // copied.
  const std::set<std::string> set = FlagSet(flags);
  GameSession session;
  StartGame(session, place);
  WritePng(out, DrawMap(session, map, set));
}

void PictureOfWorld(const std::string& place, const std::string& out, int columns, bool labels) {
  GameSession session;
  StartGame(session, place);
  const World world = ReadWorld(session);
  // Without this an empty list would give 0 rows and a picture height of -4.
  if (world.maps.empty()) throw ToolError(place + ": the world has no map frst1 to start from");
  // No more columns than maps, so a small world leaves no empty columns at the right.
  columns = std::max(1, std::min<int>(columns, static_cast<int>(world.maps.size())));
  // Rounds up: 10 maps in 4 columns give 13 / 4 = 3 rows.
  const int rows = (static_cast<int>(world.maps.size()) + columns - 1) / columns;
  // 192 + 10 + 4 = 206 with labels, 196 without.
  const int cellHeight = kMapHeight + (labels ? kLabelHeight : 0) + kGap;
  const int cellWidth = kScreenWidth + kGap;
  png::IndexedImage picture;
  // The gap after the last column, and below it the one after the last row, is taken off: 3
  // labelled rows are 3 * 206 - 4 = 614 high.
  picture.width = columns * cellWidth - kGap;
  picture.height = rows * cellHeight - kGap;
  // Index 0 fills whatever no map or label covers: the gaps and the unused cells of the last row.
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
  for (std::size_t i = 0; i < world.maps.size(); ++i) {
    // With 4 columns map 5 goes to column 1, row 1, so its label starts at y 206 and the map
    // itself at 216.
    const int x = static_cast<int>(i) % columns * cellWidth;
    int y = static_cast<int>(i) / columns * cellHeight;
    if (labels) {
      const png::IndexedImage label = Label(session, world.maps[i]);
      Blit(picture, label, x, y, kScreenWidth);
      y += kLabelHeight;
    }
    // Drawn with no story flag set, and as partial, so one undrawable tile does not cost the whole
    // picture.
    const png::IndexedImage map = DrawMap(session, world.maps[i], {}, true);
    Blit(picture, map, x, y, kScreenWidth);
    // One palette serves all the maps in the picture; the last one drawn supplies it.
    picture.palette = map.palette;
  }
  WritePng(out, picture);
}

// Quotes and backslashes would end or alter a quoted DOT string, so each gets a backslash in
// front.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void GraphOfWorld(const std::string& place, const std::string& out) {
  GameSession session;
  StartGame(session, place);
  const World world = ReadWorld(session);
  std::string dot = "digraph world {\n  node [shape=box];\n";
  for (const std::string& map : world.maps) {
    // Maps that no chain of portals from frst1 reaches are drawn with a dashed box.
    const bool reached = world.reachableUpper.count(UpperCase(map)) > 0;
    dot += "  " + Quoted(map) + (reached ? "" : " [style=dashed]") + ";\n";
  }
  // One edge per pair of maps, however many cells of an edge the portals fill.
  std::vector<std::pair<std::string, std::string>> edges;
  // Direction counts: a way there and a way back make two edges. The search through the list keeps
  // the edges in the order the portals were found.
  for (const Portal& portal : world.portals) {
    std::pair<std::string, std::string> edge = {portal.from, portal.to};
    if (std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
  }
  // A target without a map file has no node line above; Graphviz creates its node from the edge.
  for (const auto& [from, to] : edges) dot += "  " + Quoted(from) + " -> " + Quoted(to) + ";\n";
  dot += "}\n";
  WriteFileWhole(out, dot);
}

}  // namespace
}  // namespace velmor::tools

int main(int argc, char** argv) {
  CLI::App app("Pictures of a world: one map, all maps, or the graph of their portals.",
               "velmor-map-picture");
  // Exactly one subcommand must be given, which is why the three can share the variables place and
  // out.
  app.require_subcommand(1);
  std::string place;
  std::string map;
  std::string out;
  std::string flags;
  int columns = 4;
  bool labels = false;
  CLI::App* mapCommand = app.add_subcommand("map", "one map as the game draws it");
  mapCommand->add_option("DRIVE_OR_GAME_DIR", place, "drive C: or the game directory")->required();
  mapCommand->add_option("NAME", map, "the map, as a portal names it")->required();
  mapCommand->add_option("OUT.png", out, "the picture to write")->required();
  mapCommand->add_option("--flags", flags, "story flags that are set: ug3, frst2, mud2");
  CLI::App* worldCommand = app.add_subcommand("world", "every map in one picture");
  worldCommand->add_option("DRIVE_OR_GAME_DIR", place, "drive C: or the game directory")
      ->required();
  worldCommand->add_option("OUT.png", out, "the picture to write")->required();
  worldCommand->add_option("--columns", columns, "maps per row of the grid")
      ->check(CLI::Range(1, 1000));
  worldCommand->add_flag("--labels", labels, "each map's name above it");
  CLI::App* graphCommand = app.add_subcommand("graph", "maps joined by portals, as Graphviz DOT");
  graphCommand->add_option("DRIVE_OR_GAME_DIR", place, "drive C: or the game directory")
      ->required();
  graphCommand->add_option("OUT.dot", out, "the DOT file to write")->required();
  // The lambda holds references to the variables above, so it sees the values parsing has put
  // there by the time it is called.
  return velmor::tools::RunTool(app, argc, argv, [&] {
    if (mapCommand->parsed()) velmor::tools::PictureOfMap(place, map, out, flags);
    if (worldCommand->parsed()) velmor::tools::PictureOfWorld(place, out, columns, labels);
    if (graphCommand->parsed()) velmor::tools::GraphOfWorld(place, out);
  });
}
