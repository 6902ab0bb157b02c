#pragma once
// A map's portals, signs and encounter region as objects of the object layer
// "velmor" of a Tiled map, each told by its type (Tiled's Class; Type in
// Tiled 1.8):
//
// - "portal": a rectangle of one cell (or a point in it) with the text
//   properties "target" (the map it leads to) and "directive" (where the
//   hero lands, as the directive line of portal.dat: MOVETO07093, NOSTAY,
//   STAYX+1, or none). Portals lie in the order of the portal table: the
//   game scans it in that order. A cell one step past an edge (row -1 or
//   12, column -1 or 20) is an exit over that edge; Tiled draws such an
//   object just outside the map.
// - "sign": a rectangle of one cell (or a point in it) where the story
//   shows a dialogue, with the property "speech" (the label of its section
//   of speech.dat) and optionally "text" (the section's lines). The places
//   and their labels are the story's (game/story/interact.h).
// - "encounters": a rectangle over the whole map with the property
//   "encounters", the name of the section of rndbattl.dat whose monsters
//   and rate the map has. The game rolls on every cell of a map, so a map
//   has one region or none.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmor::tools {

inline constexpr const char* kObjectLayerName = "velmor";
inline constexpr const char* kPortalType = "portal";
inline constexpr const char* kSignType = "sign";
inline constexpr const char* kEncountersType = "encounters";

struct PortalObject {
  int row = 0;
  int column = 0;
  std::string target;
  std::string directive;
  std::string name;  // how messages name the object: object 3 "to cottage"
};

struct SignObject {
  int row = 0;
  int column = 0;
  std::string label;
  bool hasText = false;
  std::vector<std::string> lines;  // the section's lines, when it has a text
  std::string name;
};

struct EncounterRegion {
  std::string section;  // the name after "//" of a section of rndbattl.dat
  std::string name;
};

struct MapObjects {
  std::vector<PortalObject> portals;
  std::vector<SignObject> signs;
  std::vector<EncounterRegion> regions;  // none or one
};

// The object layer velmor-tiled export writes: one rectangle per portal,
// sign and region, ids from `firstObjectId` on.
nlohmann::ordered_json ObjectLayerJson(const MapObjects& objects, int layerId, int firstObjectId);

// The objects of the layer "velmor". Throws ToolError naming `source`, the
// object and the cause: an object of another type or shape, a rectangle of
// more than one cell, a cell off the map, a missing or unknown property, a
// text that would break the lines of its file, a sign where the story shows
// no such dialogue, a region short of the whole map or a second one.
MapObjects ReadObjectLayer(const nlohmann::ordered_json& layer, const std::string& source);

// The portals' lines of the map's section of portal.dat, without its header
// and end line: row, column, target, directive for each portal in order.
std::vector<std::string> PortalSectionLines(const MapObjects& objects);

// How many objects the layer of `objects` holds.
int ObjectCount(const MapObjects& objects);

}  // namespace velmor::tools
