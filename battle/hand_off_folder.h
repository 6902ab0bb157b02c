#pragma once
// Where the battle program finds its hand-off file: in the folder it is
// started in, or, when the game's drive may not be written to, in the
// overlay folder the game names for that folder
// (hosts/machine/drive_overlay.h), read from there first as the game does.
// (What it writes goes through WriteGameFile, hand_off.h, whose machine is
// told the same overlay.)

#include <filesystem>
#include <string_view>

namespace velmor::battle {

std::filesystem::path HandOffFileToRead(std::string_view name);

}  // namespace velmor::battle
