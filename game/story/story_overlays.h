#pragma once
// The story's marks on its maps, drawn at the end of every pass of the
// exploration loop: the axe lying in ug3 until it is taken, and the cut
// obstacles of frst2 and mud2 once they are cut (kOverlaidPlaces).

#include "game/story/story_places.h"

namespace velmor {

// The place's tile is drawn now: the hero is on its map and its flag says so.
bool OverlayShown(const StoryPlace& place);

// Draws, in order, every overlay of the current map that is shown.
void DrawStoryOverlays();

}  // namespace velmor
