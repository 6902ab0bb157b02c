#pragma once
// rndbattl.dat: per map a header "//name", the number of monster kinds, the
// encounter rate in percent, and four lines per monster.

#include <string>

namespace velmor {

// Sets monsterKinds and encounterRate from every section of currentMap; a
// later section wins. A map without a section keeps both as they are.
void LoadEncounterSettings();

}  // namespace velmor
