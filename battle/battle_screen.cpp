#include "battle/battle_screen.h"

#include <algorithm>
#include <array>

#include "game/host/host.h"
#include "hosts/machine/machine.h"

namespace velmor::battle {
namespace {

// Colour entries the fight uses. 0 and 15 are the paper and ink of the
// host font.
constexpr int kPaper = 0;
constexpr int kFrame = 1;
constexpr int kHealthy = 2;
constexpr int kHurt = 4;
constexpr int kInk = 15;

struct ColourEntry {
  int index;
  std::array<int, 3> rgb;
};
constexpr std::array<ColourEntry, 5> kColours = {{
    {kPaper, {0, 0, 0}},
    {kFrame, {12, 24, 52}},
    {kHealthy, {10, 48, 14}},
    {kHurt, {52, 12, 10}},
    {kInk, {63, 63, 63}},
}};

struct Box {
  int left, top, right, bottom;
};
constexpr Box kHeroPanel{8, 32, 155, 111};
constexpr Box kMonsterPanel{164, 32, 311, 111};
constexpr Box kMenuBox{8, 128, 135, 183};
constexpr Box kMessageBox{144, 128, 311, 183};

// Text columns inside the boxes (1-based text cells of 8x8 pixels).
constexpr int kHeroColumn = 3;
constexpr int kMonsterColumn = 23;
constexpr int kMessageColumn = 20;
constexpr int kPanelWidth = 16;
constexpr int kMessageWidth = 19;
constexpr std::array<const char*, kActionCount> kActionNames = {"Attack", "Defend", "Run"};

void FillBox(const Box& box, int colour) {
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) PlotPixel(x, y, colour);
  }
}

void FrameBox(const Box& box) {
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

void DrawHealthBar(const Box& panel, const Fighter& fighter) {
  const Box bar{panel.left + 8, panel.bottom - 13, panel.right - 8, panel.bottom - 8};
  const int full = std::max({fighter.fullHealth, fighter.health, 1});
  const int width = bar.right - bar.left + 1;
  const int filled = std::clamp(fighter.health, 0, full) * width / full;
  FillBox(bar, kHurt);
  if (filled > 0) FillBox(Box{bar.left, bar.top, bar.left + filled - 1, bar.bottom}, kHealthy);
}

void DrawPanel(const Box& panel, int column, const Fighter& fighter) {
  PrintAt(8, column,
          "HP " + std::to_string(fighter.health) + "/" + std::to_string(fighter.fullHealth),
          kPanelWidth);
  PrintAt(10, column, "ST " + std::to_string(fighter.strength), kPanelWidth);
  DrawHealthBar(panel, fighter);
}

}  // namespace

void LoadBattleColours() {
  auto table = machine::Screen().palette;
  for (const ColourEntry& colour : kColours) {
    for (int c = 0; c < 3; ++c) table[colour.index][c] = static_cast<std::uint8_t>(colour.rgb[c]);
  }
  for (const auto& entry : table) {
    for (std::uint8_t component : entry) DacWrite(component);
  }
}

void DrawArena(const HandOff& fight) {
  ClearScreen();
  for (const Box& box : {kHeroPanel, kMonsterPanel, kMenuBox, kMessageBox}) FrameBox(box);
  PrintAt(2, 2, fight.monster.name + " attacks!", 38);
  PrintAt(6, kHeroColumn, fight.hero.name, kPanelWidth);
  PrintAt(6, kMonsterColumn, fight.monster.name, kPanelWidth);
}

void DrawFighters(const HandOff& fight) {
  DrawPanel(kHeroPanel, kHeroColumn, fight.hero);
  DrawPanel(kMonsterPanel, kMonsterColumn, fight.monster);
}

void DrawMenu(int cursor) {
  for (int action = 0; action < kActionCount; ++action) {
    const std::string marker = action == cursor ? ">" : " ";
    PrintAt(18 + 2 * action, 3, marker + " " + kActionNames[static_cast<std::size_t>(action)], 12);
  }
}

void DrawMessage(const std::string& first, const std::string& second, const std::string& hint) {
  PrintAt(18, kMessageColumn, first, kMessageWidth);
  PrintAt(20, kMessageColumn, second, kMessageWidth);
  PrintAt(25, 1, hint, 39);
}

}  // namespace velmor::battle
