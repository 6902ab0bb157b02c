#pragma once
// portal.dat: per map a header "//name", then four lines per portal (row,
// column, target map, directive), ended by a line holding "\\".

#include <cstddef>
#include <string>
#include <string_view>

#include "game/shell/game_state.h"

namespace velmor {

// A portal takes four slots: row, column, target map, directive.
inline constexpr int kPortalLines = 4;
// The slot of the last portal's row line that portalSlots can hold.
inline constexpr int kLastPortalSlot = decltype(GameState::portalSlots)::kLast - (kPortalLines - 1);
// The slot of the first portal's row line.
inline constexpr int kFirstPortalSlot = decltype(GameState::portalSlots)::kFirst;

// One portal of the loaded table as the game takes it.
struct Portal {
  Number row;
  Number column;
  std::string target;
  std::string directive;
};

// Whether a portal starts at `slot`: the list of a table ends at its first
// empty row line, or where the table has no room for a whole portal.
bool HasPortalAt(int slot);

// The portal whose row line is in `slot` of portalSlots. A row or column
// beyond single precision stops the program with "Overflow", as every
// stored number does.
Portal PortalAt(int slot);

// The directives' words, in capitals (a directive is compared upper-cased),
// and the digits that follow MOVETO: two of row, two of column, one of
// facing.
inline constexpr std::string_view kNoStay = "NOSTAY";
inline constexpr std::string_view kStayOn = "STAYX+";
inline constexpr std::string_view kStayBack = "STAYX-";
inline constexpr std::string_view kMoveTo = "MOVETO";
inline constexpr std::size_t kMoveToDigits = 5;

struct HeroPlace {
  Number row;
  Number column;
  Number facing;
};

// Where a portal's directive puts a hero who stepped onto its cell: NOSTAY
// onto the opposite edge, STAYX+n and STAYX-n n rows on or back when he
// faces up or down, MOVETO rrccf exactly; anything else keeps his place.
HeroPlace LandingOf(const std::string& directive, HeroPlace arrival);

// Replaces portalSlots with the section of currentMap.
void LoadPortals();

// Lets every portal on the hero's (new) cell act: the target map is loaded
// and drawn, its portals read, and the hero placed by the directive. The
// scan goes on over whatever table is loaded, so portals can chain.
void CheckPortals();

}  // namespace velmor
