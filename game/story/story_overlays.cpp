/*
 * Paints story tiles over the current map as their flags direct.
 */
#include "game/story/story_overlays.h"

#include "game/graphics/drawing.h"
#include "game/shell/letter_case.h"
#include "game/world/tile_catalogue.h"

namespace velmor {

// The place needs a flag member: a null one, as in kMazePassage, cannot be dereferenced here.
bool OverlayShown(const StoryPlace& place) {
  const std::string& flag = state.*place.flag;
  // The axe has tileWhileSet false, so it shows until Interact sets flagUg3 to "1".
  const bool drawn = place.tileWhileSet ? flag == "1" : flag.empty();
  return EqualsWhenUpperCased(state.currentMap, UpperCase(place.map)) && drawn;
}

void DrawStoryOverlays() {
  for (const StoryPlace& place : kOverlaidPlaces) {
    if (OverlayShown(place)) DrawImage(PixelXOf(place), PixelYOf(place), TileImageName(place.tile));
  }
}

}  // namespace velmor
