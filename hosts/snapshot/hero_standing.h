#pragma once
// The hero's level and health while exploring, as his next fight would open
// with him (game/battle/hero_between_fights.h): for a front end to show
// beside the game's screen, which never shows them.

#include <memory>
#include <string>

namespace velmor::snapshot {

// "level 3, health 24/30" at clock `now`, from the game's state and the
// battle program's record. The record and the date of tile.lst (which tells
// one game from the next) are read through the machine's drive only when
// they may have changed: the first time, after a program the game started
// (a fight), and after Forget, which a front end calls when it has put the
// machine's files back (a snapshot loaded, a new game, the world reloaded).
// Call At only while the game waits for a key.
class HeroStandingWords {
 public:
  HeroStandingWords();
  ~HeroStandingWords();
  HeroStandingWords(const HeroStandingWords&) = delete;
  HeroStandingWords& operator=(const HeroStandingWords&) = delete;

  std::string At(double now);
  void Forget();

 private:
  struct Read;
  std::unique_ptr<Read> read_;
};

}  // namespace velmor::snapshot
