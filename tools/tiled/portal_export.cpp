/*
 * Reads one map's portal section through the game's LoadPortals and turns it into portal objects
 * for a Tiled layer. The section passes through the shared game state: the map's name is set there
 * first, and the loaded lines are then taken from its slots. Portals that fit no cell are left out
 * with a warning, and a missing section gives a result without objects.
 */
#include "tools/tiled/portal_export.h"

#include <cmath>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/world/portals.h"

namespace velmor::tools {

ExportedPortals ReadPortalObjects(GameSession& session, const std::string& map) {
  ExportedPortals exported;
  // The name is set first because LoadPortals is called without one.
  state.currentMap = map;
  if (const auto failure = session.Attempt([] { LoadPortals(); })) {
    exported.warnings.push_back("the game finds no section of " + map + " in portal.dat (" +
                                std::string(ErrorText(*failure)) +
                                "), so the map is exported without the layer \"" +
                                kObjectLayerName + "\" of its portals");
    return exported;
  }
  MapObjects objects;
  int slot = kFirstPortalSlot;
  int notPlain = 0;
  // A portal left out by continue still advances slot by kPortalLines, so the next one is read
  // from its own first line.
  for (; HasPortalAt(slot); slot += kPortalLines) {
    const Portal portal = PortalAt(slot);
    const std::string& rowLine = state.portalSlots[slot];
    const std::string& columnLine = state.portalSlots[slot + 1];
    // A row of 2.5 fails the floor test, and a row of 14 exceeds the limit of 13 on a map of 12
    // rows; the casts below then lose nothing.
    if (portal.row != std::floor(portal.row) || portal.column != std::floor(portal.column) ||
        std::fabs(portal.row) > kMapRows + 1 || std::fabs(portal.column) > kMapColumns + 1) {
      exported.warnings.push_back("the portal at line " + std::to_string(slot) +
                                  " of the section (row \"" + rowLine + "\", column \"" +
                                  columnLine + "\") is on no cell a Tiled object can mark; " +
                                  "it is left out");
      continue;
    }
    const int row = static_cast<int>(portal.row);
    const int column = static_cast<int>(portal.column);
    if (rowLine != std::to_string(row) || columnLine != std::to_string(column)) ++notPlain;
    objects.portals.push_back({row, column, portal.target, portal.directive, ""});
  }
  if (notPlain > 0) {
    exported.warnings.push_back(std::to_string(notPlain) +
                                (notPlain == 1 ? " portal's row or column is"
                                               : " portals' rows or columns are") +
                                " more than a plain number; the objects keep only the number");
  }
  int unreached = 0;
  // Starts where the portal loop stopped, so only filled lines behind the last portal are counted.
  for (int rest = slot; rest <= decltype(state.portalSlots)::kLast; ++rest) {
    if (!state.portalSlots[rest].empty()) ++unreached;
  }
  if (unreached > 0) {
    exported.warnings.push_back(
        std::to_string(unreached) +
        " lines of the section follow the end of its portals (an empty row line), which the "
        "game never reads; they are left out");
  }
  exported.objects = std::move(objects);
  return exported;
}

}  // namespace velmor::tools
