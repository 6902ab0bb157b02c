#pragma once
// A map's portals as the game reads them from portal.dat, for the object
// layer of its exported Tiled map.

#include <optional>
#include <string>
#include <vector>

#include "tools/lib/game_session.h"
#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {

struct ExportedPortals {
  // Nothing when the game finds no section of the map in portal.dat.
  std::optional<MapObjects> objects;
  std::vector<std::string> warnings;  // what the objects cannot keep of the section
};

// The section of `map`, read with the game's LoadPortals in a session whose
// game directory is in place: the portals the game acts on, in order.
ExportedPortals ReadPortalObjects(GameSession& session, const std::string& map);

}  // namespace velmor::tools
