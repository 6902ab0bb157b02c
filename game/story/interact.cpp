#include "game/story/interact.h"

namespace velmor {

// The story events arrive with the dialogue boxes; until then Enter does
// nothing beyond the rest of the pass.
void Interact() {}

}  // namespace velmor
