#pragma once
// portal.dat: per map a header "//name", then four lines per portal (row,
// column, target map, directive), ended by a line holding "\\".

#include <string>

#include "game/shell/game_state.h"

namespace velmor {

// The slot of the last portal's row line that portalSlots can hold: a
// portal takes four slots.
inline constexpr int kLastPortalSlot = decltype(GameState::portalSlots)::kLast - 3;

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
