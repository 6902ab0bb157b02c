#pragma once
// The page's live preview (page/live_preview.js): the game as it stood at
// the last exploration wait, kept so that a reloaded world goes on from
// there. The page keeps no snapshots of the whole machine; what goes on is
// the game's record and the random generator, while the battle program's
// record of the hero (hero.rec) starts anew with the reloaded world's files.

#include <cstdint>
#include <memory>

namespace velmor {
struct GameState;
}

namespace velmor::web {

class PageHeldGame {
 public:
  PageHeldGame();
  ~PageHeldGame();
  PageHeldGame(const PageHeldGame&) = delete;
  PageHeldGame& operator=(const PageHeldGame&) = delete;

  // At every exploration wait: after a reload, the kept game goes on in the
  // world start-up has just read (GoOnInRereadWorld); then the game as it
  // stands is kept.
  void ExplorationWaitBegins();
  // A reloaded world is in place: the run starts again, and its first
  // exploration wait puts the kept game back.
  void Reloaded() { reloadPending_ = true; }

 private:
  std::unique_ptr<GameState> held_;
  std::uint64_t random_ = 0;
  bool reloadPending_ = false;
};

}  // namespace velmor::web
