/*
 * Runs the game's own LoadPortals on the built game directory, once for each drawn map, and
 * compares the portal slots it fills with the lines made from that map's objects. One session
 * serves all the maps, with state.currentMap choosing the section before each load. A failed load
 * counts as a mismatch.
 */
#include "tools/tiled/drawn_portals_check.h"

#include <string>

#include "game/shell/game_state.h"
#include "game/world/portals.h"
#include "tools/lib/game_session.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {

void CheckGameFindsDrawnPortals(const std::filesystem::path& gameDir,
                                const std::vector<DrawnMap>& drawn) {
  if (drawn.empty()) return;
  GameSession session;
  session.PutGameDirectory(gameDir);
  for (const DrawnMap& map : drawn) {
    const std::vector<std::string> lines = PortalSectionLines(map.objects);
    state.currentMap = map.map;
    bool same = !session.Attempt([] { LoadPortals(); });
    for (std::size_t i = 0; same && i < lines.size(); ++i) {
      same = state.portalSlots[static_cast<int>(i) + kFirstPortalSlot] == lines[i];
    }
    const int next = static_cast<int>(lines.size()) + kFirstPortalSlot;
    // The slot after the last drawn line must be empty, or the game has read more than was drawn.
    // A section that fills the table has no such slot, hence the bound.
    if (same && next <= decltype(state.portalSlots)::kLast) same = state.portalSlots[next].empty();
    if (!same) {
      throw ToolError(map.source.string() + ": the layer \"" + kObjectLayerName +
                      "\": the game finds another header of " + map.map +
                      " in portal.dat before the section written from the layer's portals (a "
                      "field //" +
                      map.map +
                      " on a line with others, which the game's search field by field takes "
                      "too), so they would never act; delete that field");
    }
  }
}

}  // namespace velmor::tools
