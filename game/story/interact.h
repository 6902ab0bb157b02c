#pragma once

namespace velmor {

// Enter: the story events for the cell in front of the hero.
void Interact();

}  // namespace velmor
