#pragma once
// The colour table the machine starts with, before the game loads its own.

#include <array>
#include <cstdint>

namespace velmor::machine {

using ColourTable = std::array<std::array<std::uint8_t, 3>, 256>;

const ColourTable& DefaultPalette();

}  // namespace velmor::machine
