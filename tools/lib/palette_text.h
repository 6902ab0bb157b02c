#pragma once
// colors.pal: 256 lines "0,r,g,b", one per colour entry from entry 0, each
// component 0..63 as the colour table takes it. The first number of a line
// is read and ignored by the game; it is written as 0.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::tools {

using Rgb8 = std::array<std::uint8_t, 3>;

// An 8-bit component on the colour table's 0..63 scale: round(c * 63 / 255).
std::uint8_t EightBitTo6(std::uint8_t component);

// The file text with CR LF line ends. Entries the palette lacks are black.
std::string ColorsPalText(const std::vector<Rgb8>& palette);

}  // namespace velmor::tools
