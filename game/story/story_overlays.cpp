#include "game/story/story_overlays.h"

#include "game/graphics/drawing.h"
#include "game/shell/letter_case.h"

namespace velmor {

void DrawStoryOverlays() {
  const std::string map = UpperCase(state.currentMap);
  for (const StoryOverlay& overlay : kStoryOverlays) {
    const std::string& flag = state.*overlay.flag;
    const bool drawn = overlay.drawnWhileSet ? flag == "1" : flag.empty();
    if (map == overlay.map && drawn) {
      DrawImage(overlay.x, overlay.y, "tiles\\" + state.tileNames[overlay.tile]);
    }
  }
}

}  // namespace velmor
