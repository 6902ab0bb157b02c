#pragma once
// Where the battle program finds its hand-off file: in the folder it is
// started in, or, when the game's drive may not be written to, in the
// overlay folder the game names for that folder
// (hosts/machine/drive_overlay.h), read from there first as the game does.
// (What it writes goes through WriteGameFile, hand_off.h, whose machine is
// told the same overlay.)

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::battle {

std::filesystem::path HandOffFileToRead(std::string_view name);

// The whole of that file, or nothing when it is missing, is a link, is no
// plain file or holds more than `most` bytes: a link planted in a world
// cannot make the battle program read a file outside the game's drive.
std::optional<std::string> ReadHandOffFile(std::string_view name, std::size_t most);

}  // namespace velmor::battle
