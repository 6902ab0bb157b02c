#pragma once
// The hero's level and health while exploring, as his next fight would open
// with him (game/battle/hero_between_fights.h): for a front end to show
// beside the game's screen, which never shows them.

#include <string>

namespace velmor::snapshot {

// "level 3, health 24/30" at clock `now`. Reads the battle program's record
// through the machine's drive; call it only while the game waits for a key.
std::string HeroStandingWords(double now);

}  // namespace velmor::snapshot
