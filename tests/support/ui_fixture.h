#pragma once
// What menus and dialogue boxes need in a fixture world, in colours a test
// can tell apart on a screen shot:
//   - a glyph for every letter, the blank and the six marks, each an 8x8
//     square of its own colour (GlyphColour);
//   - the frame pieces menutop, menumid and menubtm, 80x7 each;
//   - the dialogue box, 320x70, colour 0 but for its top pixel row.

#include <cstdint>
#include <string>

#include "tests/support/fixture_world.h"

namespace velmor::test {

inline constexpr std::uint8_t kMenuTopColour = 60;
inline constexpr std::uint8_t kMenuMidColour = 61;
inline constexpr std::uint8_t kMenuBottomColour = 62;
inline constexpr std::uint8_t kBoxEdgeColour = 77;
inline constexpr int kBoxTop = 130;

// The colour of the glyph drawn for `c`.
std::uint8_t GlyphColour(char c);

// Writes the glyphs, frame pieces and box into the world (call before
// Write()).
void AddMenuAndDialogueArt(FixtureWorld& world);

// speech.dat text: "//Label" lines, the lines, "///".
std::string SpeechSection(const std::string& label, const std::string& lines);

}  // namespace velmor::test
