#pragma once
// Where the battle program finds and leaves its hand-off files: in the
// folder it is started in, or, when the game's drive may not be written to,
// in the overlay folder the game names for that folder
// (hosts/machine/drive_overlay.h), read from there first as the game does.

#include <filesystem>
#include <string_view>

namespace velmor::battle {

std::filesystem::path HandOffFileToRead(std::string_view name);
std::filesystem::path HandOffFileToWrite(std::string_view name);

}  // namespace velmor::battle
