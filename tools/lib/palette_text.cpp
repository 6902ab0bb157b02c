/*
 * Brings 8-bit colours down to the 0..63 scale and writes them as the lines of colors.pal.
 */
#include "tools/lib/palette_text.h"

namespace velmor::tools {

// Adding 127 before the division rounds to the nearest: 2 gives 253 / 255 = 0, 3 gives 316 / 255 =
// 1.
std::uint8_t EightBitTo6(std::uint8_t component) {
  // c * 63 / 255 never lies exactly halfway between two integers.
  return static_cast<std::uint8_t>((component * 63u + 127u) / 255u);
}

std::string ColorsPalText(const std::vector<Rgb8>& palette) {
  std::string out;
  for (std::size_t entry = 0; entry < 256; ++entry) {
    const Rgb8 colour = entry < palette.size() ? palette[entry] : Rgb8{0, 0, 0};
    out += "0";
    for (const std::uint8_t component : colour) {
      out += ",";
      out += std::to_string(EightBitTo6(component));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace velmor::tools
