#pragma once
// The host's own 8x8 font, in which PrintText letters text over graphics.
// Drawn for velmor: it is not a copy of any other font.

#include <array>
#include <cstdint>

namespace velmor::machine {

// The glyph of one byte of the DOS character set: eight rows, row 0 at the
// top, bit 7 the leftmost pixel. Printable ASCII (32..126) has real glyphs;
// code 0 and the blank are empty; every other code shows as a small hollow
// box, so an unexpected byte is visible rather than silently missing.
const std::array<std::uint8_t, 8>& HostFontGlyph(unsigned char code);

}  // namespace velmor::machine
