#pragma once

namespace velmor {

// After every arrow key: at most once every three seconds, a roll against
// the map's encounter rate that may start a battle in battle.exe.
void RandomBattle();

}  // namespace velmor
