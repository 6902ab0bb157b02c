#pragma once
// How the battle program reads its hand-off before it is attached to the
// game's machine: in the folder it is started in, or, when the game's drive
// may not be written to, in the overlay folder the game names for that
// folder (hosts/machine/drive.h), from there first as the game
// does. Once attached, the program reads and writes through the machine's
// drive C:, which is told the same overlay.

#include <cstddef>
#include <string>
#include <string_view>

#include "battle/hand_off.h"

namespace velmor::battle {

// The whole of that file. HandOffError says why not when it is missing, is
// a link, is no plain file or holds more than `most` bytes: a link planted
// in a world cannot make the battle program read a file outside the game's
// drive.
std::string ReadHandOffFile(std::string_view name, std::size_t most);

}  // namespace velmor::battle
