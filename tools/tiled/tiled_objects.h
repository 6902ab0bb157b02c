#pragma once
// A map's portals as objects of the object layer "velmor" of a Tiled map:
// each portal a rectangle of one cell (or a point in it) of the type
// "portal", with the text properties "target" (the map it leads to) and
// "directive" (where the hero lands, as the directive line of portal.dat:
// MOVETO07093, NOSTAY, STAYX+1, or none). Objects lie in the order of the
// portal table: the game scans it in that order. A cell one step past an
// edge (row -1 or 12, column -1 or 20) is an exit over that edge; Tiled
// draws such an object just outside the map.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmor::tools {

inline constexpr const char* kObjectLayerName = "velmor";
inline constexpr const char* kPortalType = "portal";

struct PortalObject {
  int row = 0;
  int column = 0;
  std::string target;
  std::string directive;
  std::string name;  // how messages name the object: object 3 "to cottage"
};

struct MapObjects {
  std::vector<PortalObject> portals;
};

// The object layer velmor-tiled export writes: one rectangle per portal, ids
// from `firstObjectId` on.
nlohmann::ordered_json ObjectLayerJson(const MapObjects& objects, int layerId, int firstObjectId);

// The objects of the layer "velmor". Throws ToolError naming `source`, the
// object and the cause: an object of another type or shape, a rectangle of
// more than one cell, a cell off the map, a missing or unknown property, a
// text that would break portal.dat's lines.
MapObjects ReadObjectLayer(const nlohmann::ordered_json& layer, const std::string& source);

// The portals' lines of the map's section of portal.dat, without its header
// and end line: row, column, target, directive for each portal in order.
std::vector<std::string> PortalSectionLines(const MapObjects& objects);

}  // namespace velmor::tools
