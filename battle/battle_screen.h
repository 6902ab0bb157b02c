#pragma once
// The fight on the 320x200 screen, in the world's own look when the world
// has it:
//
//   the backdrop battle\MAP.grh (or battle\REGION.grh, the map's name
//   without its trailing digits) for the first map of rndbattl.dat that
//   lists the monster, at (0, 0); the monster's picture battle\CODE.grh
//   (its code in small letters) and the hero's side view
//   tiles\chars\ashrt.grh, both drawn twice their size with colour 255
//   left out; the menu of actions and two panels in the world's menu
//   frame (menutop, menumid, menubtm) and glyph lettering (font00, with
//   the digits battle\d0.grh .. d9.grh), where the game puts its menus;
//   and the messages in the dialogue box (diagbox) at (0, 130).
//
// Without the frame pieces, the dialogue box or a glyph the fight needs,
// it is drawn plainly: framed boxes and the host font in a few colours of
// its own. A missing backdrop or picture just leaves its place empty.

#include <optional>
#include <string>
#include <vector>

#include "battle/battle_art.h"
#include "battle/battle_rules.h"
#include "battle/hand_off.h"

namespace velmor::battle {

inline constexpr int kActionCount = 3;
inline constexpr int kMessageLines = 6;

struct BattleLook {
  bool styled = false;
  std::optional<Picture> backdrop;
  std::optional<Picture> monster;
  std::optional<Picture> hero;
  std::string monsterName;
};

// What the world gives for this fight.
BattleLook LoadLook(const HandOff& handOff);

// The screen under the menu and the messages: backdrop, fighters (a beaten
// monster left out) and panels, where a fighter with no health left is
// shown "Beaten".
void DrawArena(const BattleLook& look, const FightState& fight);
void DrawPanels(const BattleLook& look, const FightState& fight);
// The menu with the cursor on action `cursor` (0 Attack, 1 Defend, 2 Run).
void DrawMenu(const BattleLook& look, int cursor);
// The last kMessageLines lines of `lines`, and a hint below them when plain.
void DrawMessages(const BattleLook& look, const std::vector<std::string>& lines, bool over);

}  // namespace velmor::battle
