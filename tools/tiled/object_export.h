#pragma once
// A map's portals, signs and encounters as the game reads them from
// portal.dat, speech.dat and rndbattl.dat, for the object layer of its
// exported Tiled map.

#include <optional>
#include <string>
#include <vector>

#include "tools/lib/game_session.h"
#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {

struct ExportedObjects {
  // Nothing when the game finds no section of the map in portal.dat.
  std::optional<MapObjects> objects;
  std::vector<std::string> warnings;  // what the objects cannot keep of the files
};

// The objects of `map`, read in a session whose game directory is in place:
// the portals the game's LoadPortals reads, in order; a sign at each place
// where the story shows a dialogue on the map, with its section of
// speech.dat; the encounter region of the map's own section of
// rndbattl.dat, when it has one.
ExportedObjects ReadMapObjects(GameSession& session, const std::string& map);

}  // namespace velmor::tools
