#pragma once
// portal.dat of a world some of whose maps hold their portals as objects in
// Tiled (the layer "velmor", tools/tiled/tiled_objects.h). A map with that
// layer takes its portals from it: its section of portal.dat is written from
// the objects, in the place of the sources' section of that map when they
// hold one that says the same (as a fresh export does), else after the
// sources' text. A section of the sources that says anything else is a
// conflict, refused with the object and the line named.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {

struct DrawnPortals {
  std::string map;                // the map's name, maps/NAME.tmj
  std::filesystem::path source;  // the .tmj
  MapObjects objects;
};

// Lines (from 1) of the built portal.dat made from a Tiled map's objects.
struct DrawnSection {
  int firstLine = 0;
  int lastLine = 0;
  std::filesystem::path source;
};

struct BuiltPortalFile {
  std::string text;  // LF line ends, as the sources'
  std::vector<DrawnSection> drawn;
};

// Throws ToolError naming the .tmj and the object for a portal that leads to
// none of `maps` (the world's map names, in small letters) or for more
// portals than the game's table holds, and naming both the object and
// `sourceFile`'s line for a conflict.
BuiltPortalFile WithDrawnPortals(std::string_view sourceText, const std::filesystem::path& sourceFile,
                                 const std::vector<DrawnPortals>& drawn,
                                 const std::set<std::string>& maps);

}  // namespace velmor::tools
