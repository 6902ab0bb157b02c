/*
 * Draws the fight in one of two looks, the world's own or a plain one, and LoadLook settles which
 * by trying to load the frame, box and glyph pictures. It must run before the drawing functions,
 * because it fills the file-wide `pieces` that the styled branches use without checking. DrawArena
 * clears the screen and lays down the scene and the panels; the menu and the messages go on top
 * afterwards. Panels, menu and messages can then be redrawn in place, without another DrawArena.
 */
#include "battle/battle_screen.h"

#include <algorithm>
#include <array>
#include <map>

#include "game/graphics/draw_text.h"
#include "game/host/host.h"
#include "game/shell/hero_sprites.h"
#include "game/world/encounter_table.h"

namespace velmor::battle {
namespace {

// --- The world's look ------------------------------------------------------

// Where the game draws its menus and dialogue box, and how it steps them.
constexpr int kFrameStep = 7;
// Also the step from one glyph to the next along a line, in DrawGlyphs.
constexpr int kLineStep = 8;
constexpr int kLineIndent = 7;
constexpr int kBoxTop = 130;
// Ten glyphs of 8 pixels after the indent of 7 end at 87, inside the 96.
constexpr int kPanelColumns = 10;  // glyphs that fit inside a 96-pixel frame
constexpr int kMenuX = 0;
constexpr int kHeroPanelX = 112;
constexpr int kMonsterPanelX = 224;
// The line the fighters stand on: pictures are placed upwards from here, 12 pixels above the
// dialogue box.
constexpr int kGround = 118;
constexpr int kHeroX = 56;
constexpr int kMonsterCentre = 240;
constexpr int kMessageX = 8;
constexpr int kMessageY = kBoxTop + 6;
constexpr std::array<const char*, kActionCount> kActionNames = {"Attack", "Defend", "Run"};

struct Pieces {
  Picture top, middle, bottom, box;
  std::map<char, Picture> glyphs;
  int paper = -1;  // the glyphs' background colour, left out inside the dialogue box
};
// Set by LoadLook and empty in the plain look, so it may be used only where `styled` is true.
std::optional<Pieces> pieces;

// The characters LoadPieces insists on. Adding one here makes its picture a condition of the
// styled look.
std::string Characters() {
  std::string all = " !?,.>/";
  for (char c = 'A'; c <= 'Z'; ++c) all += c;
  for (char c = 'a'; c <= 'z'; ++c) all += c;
  for (char c = '0'; c <= '9'; ++c) all += c;
  return all;
}

std::string GlyphFile(char c) {
  if (c >= '0' && c <= '9') return BattlePicture(std::string("d") + c);
  if (c == '/') return BattlePicture("slash");
  return "font00\\" + GlyphName(c) + ".grh";
}

// All or nothing: a single missing piece gives up the whole set, so the styled drawing need not
// check for gaps.
std::optional<Pieces> LoadPieces() {
  Pieces found;
  const std::array<std::pair<Picture*, const char*>, 4> frame = {{{&found.top, "menutop.grh"},
                                                                  {&found.middle, "menumid.grh"},
                                                                  {&found.bottom, "menubtm.grh"},
                                                                  {&found.box, "diagbox.grh"}}};
  for (const auto& [picture, name] : frame) {
    std::optional<Picture> loaded = LoadPicture(name);
    if (!loaded) return std::nullopt;
    *picture = std::move(*loaded);
  }
  for (const char c : Characters()) {
    std::optional<Picture> glyph = LoadPicture(GlyphFile(c));
    if (!glyph) return std::nullopt;
    found.glyphs[c] = std::move(*glyph);
  }
  // The blank glyph shows nothing but background, so its first pixel gives the paper colour.
  // ParseGrh refuses a picture without pixels, so there is one to read.
  found.paper = found.glyphs[' '].pixels[0];
  return found;
}

// A character without a glyph is drawn as a space and still takes its 8 pixels. With paper the
// glyphs cover what was there before; without it the caller must have cleared the place first.
void DrawGlyphs(int x, int y, const std::string& text, bool withPaper) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto glyph = pieces->glyphs.find(text[i]);
    const Picture& picture = glyph == pieces->glyphs.end() ? pieces->glyphs[' '] : glyph->second;
    DrawPicture(picture, x + static_cast<int>(i) * kLineStep, y, 1, withPaper ? -1 : pieces->paper);
  }
  LetteringDrawn(x, y, text);
}

// A frame of `rows` rows at (x, y), stepped as the game steps its menus.
void DrawFrame(int x, int rows) {
  // For 2 rows the top is at 0, the middles at 7 and 14 and the bottom at 21. Consecutive pieces
  // are 7 pixels apart while text lines are 8 apart, which is why LineY has a formula of its own.
  DrawPicture(pieces->top, x, 0, 1, -1);
  for (int i = 1; i <= rows; ++i) DrawPicture(pieces->middle, x, kFrameStep * i, 1, -1);
  DrawPicture(pieces->bottom, x, kFrameStep * (rows + 1), 1, -1);
}

// Rows count from 1: they start at 3, 11 and 19.
int LineY(int row) { return kLineStep * row - 5; }

void DrawPanelLines(int x, const std::string& first, const std::string& second) {
  // Cuts or pads to the panel's width, so a long line cannot run out of the frame; "HP 100/120"
  // just fills it.
  auto cell = [](std::string text) {
    text.resize(kPanelColumns, ' ');
    return text;
  };
  DrawGlyphs(x + kLineIndent, LineY(1), cell(first), true);
  DrawGlyphs(x + kLineIndent, LineY(2), cell(second), true);
}

// A fighter with no health left is shown beaten, not as one at "HP 0/14".
std::string HealthText(const Side& side) {
  if (side.health <= 0) return "Beaten";
  return "HP " + std::to_string(side.health) + "/" + std::to_string(side.fullHealth);
}

// --- The plain look --------------------------------------------------------

constexpr int kPaper = 0;
constexpr int kFrame = 1;
constexpr int kInk = 15;

struct ColourEntry {
  int index;
  std::array<int, 3> rgb;
};
constexpr std::array<ColourEntry, 3> kColours = {{
    {kPaper, {0, 0, 0}},
    {kFrame, {12, 24, 52}},
    {kInk, {63, 63, 63}},
}};

struct Box {
  int left, top, right, bottom;
};
constexpr Box kHeroBox{8, 24, 155, 71};
constexpr Box kMonsterBox{164, 24, 311, 71};
constexpr Box kMenuBox{8, 84, 111, 119};
constexpr Box kMessageBox{0, 130, 319, 189};

// Gives the plain look's colours to a few entries of the colour table,
// keeping the others, which are read back through the table's read port;
// the whole table is written, so the write index ends where it started.
void LoadPlainColours() {
  std::array<std::array<int, 3>, 256> table{};
  // One index is enough for the whole table, since the port moves on by itself after the three
  // components of an entry.
  DacReadIndex(0);
  for (auto& entry : table) {
    for (int& component : entry) component = DacRead();
  }
  for (const ColourEntry& colour : kColours) table[colour.index] = colour.rgb;
  for (const auto& entry : table) {
    for (const int component : entry) DacWrite(component);
  }
}

void FrameBox(const Box& box) {
  // The second edge lies inside the first, so the frame is two pixels thick and stays within the
  // box's own bounds.
  for (int edge = 0; edge < 2; ++edge) {
    for (int x = box.left; x <= box.right; ++x) {
      PlotPixel(x, box.top + edge, kFrame);
      PlotPixel(x, box.bottom - edge, kFrame);
    }
    for (int y = box.top; y <= box.bottom; ++y) {
      PlotPixel(box.left + edge, y, kFrame);
      PlotPixel(box.right - edge, y, kFrame);
    }
  }
}

// `text` cut or padded to `width` cells, so a shorter line erases a longer
// one printed there before.
void PrintAt(int row, int column, const std::string& text, int width) {
  std::string cell = text.substr(0, static_cast<std::size_t>(width));
  cell.resize(static_cast<std::size_t>(width), ' ');
  SetTextCursor(row, column);
  PrintText(cell, false);
}

// Tries the map's own picture before its region's: "frst2" looks for frst2.grh, then frst.grh. A
// name without trailing digits is its own region and is not looked up twice.
std::optional<Picture> Backdrop(const std::string& map) {
  if (map.empty()) return std::nullopt;
  std::optional<Picture> backdrop = LoadPicture(BattlePicture(map));
  if (backdrop) return backdrop;
  const std::string region = BackdropRegion(map);
  if (region.empty() || region == map) return std::nullopt;
  return LoadPicture(BattlePicture(region));
}

// The map whose encounters the monster comes from; "" when the encounter
// table does not list it or cannot be read.
std::string MonsterHome(const Fighter& monster) {
  try {
    return MapListingMonster(monster.name, monster.code);
  } catch (const HostError&) {
    // Backdrop gives nothing for an empty name, so the fight is drawn without one.
    return "";
  }
}

}  // namespace

BattleLook LoadLook(const HandOff& handOff) {
  BattleLook look;
  // Set before the early return below, because the plain look prints the name too.
  look.monsterName = handOff.monster.name;
  pieces = LoadPieces();
  look.styled = pieces.has_value();
  if (!look.styled) return look;
  look.backdrop = Backdrop(MonsterHome(handOff.monster));
  look.monster = LoadPicture(BattlePicture(handOff.monster.code));
  look.hero = LoadPicture(kHeroSprites[1]);  // facing right, towards the monster
  return look;
}

// The order is the layering: backdrop, then fighters, then the dialogue box and the panels over
// them. Clearing first also removes the menu, which the end of a fight relies on.
void DrawArena(const BattleLook& look, const FightState& fight) {
  if (!look.styled) {
    LoadPlainColours();
    ClearScreen();
    for (const Box& box : {kHeroBox, kMonsterBox, kMenuBox, kMessageBox}) FrameBox(box);
    PrintAt(2, 2, look.monsterName, 38);
    PrintAt(5, 23, look.monsterName, 16);
  } else {
    ClearScreen();
    if (look.backdrop) DrawPicture(*look.backdrop, 0, 0, 1, -1);
    if (look.hero) {
      // The top is worked out from the height so that the feet meet the ground: a picture 32 high,
      // drawn double, starts at 118 - 64 = 54.
      DrawPicture(*look.hero, kHeroX, kGround - 2 * look.hero->height, 2, kSeeThrough);
    }
    // A beaten monster has fallen: its place shows the backdrop.
    if (look.monster && fight.monster.health > 0) {
      // Only a monster of at most 48x40 is doubled, to 96x80 at most; a larger one keeps its own
      // size. Both are centred on the same column and stand on the same ground.
      const int scale = look.monster->width <= 48 && look.monster->height <= 40 ? 2 : 1;
      DrawPicture(*look.monster, kMonsterCentre - look.monster->width * scale / 2,
                  kGround - look.monster->height * scale, scale, kSeeThrough);
    }
    DrawPicture(pieces->box, 0, kBoxTop, 1, -1);
  }
  DrawPanels(look, fight);
}

// Redraws just the parts that change between rounds. The plain branch leaves out the monster's
// name, which DrawArena has already printed and which stays the same.
void DrawPanels(const BattleLook& look, const FightState& fight) {
  const std::string level = "You, Lv " + std::to_string(fight.heroLevel);
  if (!look.styled) {
    PrintAt(5, 3, level, 16);
    PrintAt(7, 3, HealthText(fight.hero), 16);
    PrintAt(7, 23, HealthText(fight.monster), 16);
    return;
  }
  DrawFrame(kHeroPanelX, 2);
  DrawPanelLines(kHeroPanelX, level, HealthText(fight.hero));
  DrawFrame(kMonsterPanelX, 2);
  DrawPanelLines(kMonsterPanelX, look.monsterName.substr(0, kPanelColumns),
                 HealthText(fight.monster));
}

// Draws all the actions again for each cursor position; the space in place of ">" wipes the old
// marker and keeps the names aligned.
void DrawMenu(const BattleLook& look, int cursor) {
  if (!look.styled) {
    for (int action = 0; action < kActionCount; ++action) {
      const std::string marker = action == cursor ? ">" : " ";
      PrintAt(12 + action, 3, marker + " " + kActionNames[static_cast<std::size_t>(action)], 11);
    }
    return;
  }
  DrawFrame(kMenuX, kActionCount);
  for (int action = 0; action < kActionCount; ++action) {
    DrawGlyphs(kMenuX + kLineIndent, LineY(action + 1),
               std::string(action == cursor ? ">" : " ") + " " +
                   kActionNames[static_cast<std::size_t>(action)],
               true);
  }
}

void DrawMessages(const BattleLook& look, const std::vector<std::string>& lines, bool over) {
  const std::size_t first = lines.size() > kMessageLines ? lines.size() - kMessageLines : 0;
  if (!look.styled) {
    // Goes through all six rows even for a short log, so rows without a line are blanked.
    for (int i = 0; i < kMessageLines; ++i) {
      const std::size_t line = first + static_cast<std::size_t>(i);
      PrintAt(18 + i, 2, line < lines.size() ? lines[line] : "", 38);
    }
    PrintAt(25, 1, over ? "Press any key" : "Up/Down: choose   Enter: act", 39);
    return;
  }
  // The box goes down first to wipe the earlier messages, since the glyphs are drawn without their
  // paper. `over` changes nothing here: the hint belongs to the plain look.
  DrawPicture(pieces->box, 0, kBoxTop, 1, -1);
  for (std::size_t line = first; line < lines.size(); ++line) {
    DrawGlyphs(kMessageX, kMessageY + kLineStep * static_cast<int>(line - first), lines[line],
               false);
  }
}

}  // namespace velmor::battle
