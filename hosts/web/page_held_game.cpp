/*
 * Copies the game's state at each exploration wait and, once after a reload, first puts the
 * previous copy back.
 */
#include "hosts/web/page_held_game.h"

#include <utility>

#include "game/shell/game_state.h"
#include "game/shell/reread_world.h"
#include "hosts/machine/snapshot_access.h"

namespace velmor::web {

// Defaulted here, where GameState is complete, as unique_ptr's deleter needs.
PageHeldGame::PageHeldGame() = default;
PageHeldGame::~PageHeldGame() = default;

void PageHeldGame::ExplorationWaitBegins() {
  if (std::exchange(reloadPending_, false) && held_) {
    machine::SetRandomGeneratorState(random_);
    GoOnInRereadWorld(*held_);
  }
  if (!held_) held_ = std::make_unique<GameState>();
  *held_ = state;
  random_ = machine::RandomGeneratorState();
}

}  // namespace velmor::web
