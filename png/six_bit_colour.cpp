// The colour table's 6-bit components as the 8-bit ones of a PNG palette.
// Apart from the libpng code so that a build without libpng (the web page)
// shares the rule.

#include "png/indexed_png.h"

namespace velmor::png {

std::uint8_t SixBitTo8(std::uint8_t component) {
  const unsigned c = component & 63u;
  return static_cast<std::uint8_t>((c * 255u + 31u) / 63u);
}

}  // namespace velmor::png
