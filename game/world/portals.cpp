#include "game/world/portals.h"

#include <string>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/world/map_loading.h"

namespace velmor {
namespace {

// Where the hero lands, by the directive and the way he faces.
void ApplyDirective(const std::string& directive) {
  const HeroPlace landing = LandingOf(directive, {state.heroRow, state.heroCol, state.facing});
  state.heroRow = landing.row;
  state.heroCol = landing.column;
  state.facing = landing.facing;
}

}  // namespace

HeroPlace LandingOf(const std::string& directive, HeroPlace arrival) {
  HeroPlace hero = arrival;
  const std::string upper = UpperCase(directive);
  const Number facing = arrival.facing;
  if (upper == kNoStay) {
    if (facing == 1) hero.row = kMapRows - 1;
    if (facing == 2) hero.column = 0;
    if (facing == 3) hero.row = 0;
    if (facing == 4) hero.column = kMapColumns - 1;
  }
  if (upper.find(kStayOn) != std::string::npos) {
    const Number n = ToNumber(ParseNumber(upper.substr(upper.find('+') + 1)));
    if (facing == 1) hero.row = hero.row - n;
    if (facing == 3) hero.row = hero.row + n;
  }
  if (upper.find(kStayBack) != std::string::npos) {
    const Number n = ToNumber(ParseNumber(upper.substr(upper.find('-') + 1)));
    if (facing == 1) hero.row = hero.row + n;
    if (facing == 3) hero.row = hero.row - n;
  }
  if (upper.find(kMoveTo) != std::string::npos) {
    // Fixed places, counted from 1: row at 7-8, column at 9-10, facing at 11.
    auto field = [&](std::size_t from, std::size_t length) {
      return from - 1 < directive.size() ? directive.substr(from - 1, length) : std::string();
    };
    hero.row = ToNumber(ParseNumber(field(7, 2)));
    hero.column = ToNumber(ParseNumber(field(9, 2)));
    hero.facing = ToNumber(ParseNumber(field(11, 1)));
  }
  return hero;
}

void LoadPortals() {
  for (int slot = decltype(state.portalSlots)::kFirst; slot <= decltype(state.portalSlots)::kLast;
       ++slot)
    state.portalSlots[slot].clear();
  const FileNumber portals = OpenFile("portal.dat", FileMode::Input);
  const std::string header = SectionHeader(state.currentMap);
  // The search reads past the end of the file, and so stops the program,
  // when the map has no section.
  if (!SkipFieldsPast(portals, header)) RaiseError(DosError::InputPastEnd);
  // A section longer than the table stops the program with "Subscript out
  // of range" at its 961st line.
  int n = 0;
  for (std::string line = ReadLine(portals); line.find("\\\\") == std::string::npos;
       line = ReadLine(portals)) {
    n += 1;
    state.portalSlots[n] = line;
  }
  CloseFile(portals);
}

bool HasPortalAt(int slot) {
  return slot >= kFirstPortalSlot && slot <= kLastPortalSlot && !state.portalSlots[slot].empty();
}

namespace {

struct PortalPlace {
  Number row;
  Number column;
};

PortalPlace PortalPlaceAt(int slot) {
  return {ToNumber(ParseNumber(state.portalSlots[slot])),
          ToNumber(ParseNumber(state.portalSlots[slot + 1]))};
}

}  // namespace

Portal PortalAt(int slot) {
  const PortalPlace place = PortalPlaceAt(slot);
  return {place.row, place.column, state.portalSlots[slot + 2], state.portalSlots[slot + 3]};
}

void CheckPortals() {
  // Every step looks at every portal of the map: only the one the hero
  // stands on is copied out.
  for (int s = kFirstPortalSlot; HasPortalAt(s);) {
    const int slot = s;
    s += kPortalLines;
    const PortalPlace place = PortalPlaceAt(slot);
    if (place.row == state.heroRow && place.column == state.heroCol) {
      const Portal portal = PortalAt(slot);
      LoadMap(portal.target);
      LoadPortals();
      ApplyDirective(portal.directive);
    }
  }
}

}  // namespace velmor
