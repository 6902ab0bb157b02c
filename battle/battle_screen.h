#pragma once
// The fight on the 320x200 screen: two panels with the fighters' names,
// health and strength, the menu of actions with its cursor, and a message
// box, drawn in the host font with plain framed boxes.

#include <string>

#include "battle/battle_rules.h"
#include "battle/hand_off.h"

namespace velmor::battle {

inline constexpr int kActionCount = 3;

// Gives the colours the fight is drawn in to a few entries of the colour
// table, keeping the others; the whole table is written, so the write
// index ends where it started.
void LoadBattleColours();

// Clears the screen and draws the frames and the fighters' names.
void DrawArena(const HandOff& fight);

// Redraws both panels' numbers and health bars.
void DrawFighters(const HandOff& fight);

// The menu with the cursor on action `cursor` (0 Attack, 1 Defend, 2 Run).
void DrawMenu(int cursor);

// Two lines in the message box and a hint on the bottom row.
void DrawMessage(const std::string& first, const std::string& second, const std::string& hint);

}  // namespace velmor::battle
