#pragma once
// What Enter does while exploring: the story events, signs and objects of
// the cell in front of the hero, looked up in the story event table.

namespace velmor {

// Enter: the story events for the cell in front of the hero.
void Interact();

}  // namespace velmor
