#pragma once
// The game's own reading of a built portal.dat for the maps whose portals
// were drawn in Tiled. The game finds a map's section by its header field by
// field, so a field //NAME on a line with others, anywhere before the
// section written from the objects, would be taken for it and the objects
// would never act.

#include <filesystem>
#include <vector>

#include "tools/tiled/drawn_sections.h"

namespace velmor::tools {

// Throws ToolError naming the .tmj when the game's LoadPortals, run on
// `gameDir`, reads other portals for one of the maps than its objects.
void CheckGameFindsDrawnPortals(const std::filesystem::path& gameDir,
                                const std::vector<DrawnMap>& drawn);

}  // namespace velmor::tools
