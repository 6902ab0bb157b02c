#pragma once
// The text files of a world some of whose maps hold their portals, signs
// and encounters as objects in Tiled (the layer "velmor",
// tools/tiled/tiled_objects.h). A map with that layer takes them from it:
//
// - portal.dat: the map's section is written from its portals;
// - speech.dat: the section of each sign that has a text is written from it;
// - rndbattl.dat: the map's encounter region names the section whose
//   monsters and rate it has; one of another name is copied under the map's
//   own header.
//
// A section is written in the place of the sources' section of the same
// name when they hold one that says the same (as a fresh export does), else
// after the sources' text. A section of the sources that says anything else
// is a conflict, refused with the object and the line named: which of the
// two is meant is the world maker's to say.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tiled/tiled_objects.h"

namespace velmor::tools {

struct DrawnMap {
  std::string map;               // the map's name, maps/NAME.tmj
  std::filesystem::path source;  // the .tmj
  MapObjects objects;
};

// Lines (from 1) of a built text file that a Tiled map's objects made.
struct DrawnLines {
  int firstLine = 0;
  int lastLine = 0;
  std::filesystem::path source;
};

struct BuiltTextFile {
  std::string text;  // LF line ends, as the sources'
  std::vector<DrawnLines> drawn;
};

// portal.dat with the maps' portals. Throws ToolError naming the .tmj and
// the object for a portal that leads to none of `maps` (the world's map
// names, in small letters) or for more portals than the game's table
// holds, and naming both the object and `sourceFile`'s line for a conflict.
BuiltTextFile WithDrawnPortals(std::string_view sourceText, const std::filesystem::path& sourceFile,
                               const std::vector<DrawnMap>& drawn,
                               const std::set<std::string>& maps);

// speech.dat with the signs' texts. Throws ToolError naming the .tmj and
// the sign for a sign where the story shows no such dialogue, a line wider
// than the box, two signs of one label with different texts, and a
// conflict as above.
BuiltTextFile WithDrawnSigns(std::string_view sourceText, const std::filesystem::path& sourceFile,
                             const std::vector<DrawnMap>& drawn);

// rndbattl.dat with the maps' encounter regions. Throws ToolError naming the
// .tmj and the region for a section the file lacks, and the layer for a map
// whose layer has no region while the file gives it encounters.
BuiltTextFile WithDrawnEncounters(std::string_view sourceText,
                                  const std::filesystem::path& sourceFile,
                                  const std::vector<DrawnMap>& drawn);

}  // namespace velmor::tools
