/*
 * Gives a fixture world the pictures that menus and dialogue need, each part in its own colour.
 * GlyphColour serves both sides: AddMenuAndDialogueArt paints the glyphs with it, and a test can
 * ask it which colour to expect on the screen.
 */
#include "tests/support/ui_fixture.h"

#include <vector>

#include "game/graphics/draw_text.h"

namespace velmor::test {

std::uint8_t GlyphColour(char c) {
  // Capitals take 100 to 125, small letters 130 to 155 and the marks 170 to 175, so no two share a
  // colour: 'C' is 102 and 'c' is 132.
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(100 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(130 + (c - 'a'));
  switch (c) {
    case ' ':
      return 170;
    case '!':
      return 171;
    case ',':
      return 172;
    case '.':
      return 173;
    case '>':
      return 174;
    case '?':
      return 175;
    default:
      return 0;
  }
}

void AddMenuAndDialogueArt(FixtureWorld& world) {
  std::string characters = " !,.>?";
  for (char c = 'A'; c <= 'Z'; ++c) characters += c;
  for (char c = 'a'; c <= 'z'; ++c) characters += c;
  for (char c : characters) {
    const std::vector<std::uint8_t> pixels(8 * 8, GlyphColour(c));
    world.RawFile("font00/" + GlyphName(c) + ".grh", GrhFile(8, 8, pixels));
  }
  const struct {
    const char* name;
    std::uint8_t colour;
  } pieces[] = {
      {"menutop", kMenuTopColour}, {"menumid", kMenuMidColour}, {"menubtm", kMenuBottomColour}};
  for (const auto& piece : pieces) {
    world.RawFile(std::string(piece.name) + ".grh",
                  GrhFile(80, 7, std::vector<std::uint8_t>(80 * 7, piece.colour)));
  }
  std::vector<std::uint8_t> box(320 * 70, 0);
  // The first 320 bytes are the top pixel row.
  for (int x = 0; x < 320; ++x) box[static_cast<std::size_t>(x)] = kBoxEdgeColour;
  world.RawFile("diagbox.grh", GrhFile(320, 70, box));
}

std::string SpeechSection(const std::string& label, const std::string& lines) {
  // `lines` must end with a line feed, or the closing "///" would run on from the last line.
  return "//" + label + "\n" + lines + "///\n";
}

}  // namespace velmor::test
