#pragma once
// Menu lettering drawn with glyph images from font00\, one .grh file per
// character, as the menus and the item list write their lines (dialogue and
// the status line use the host's own font instead).

#include <string>
#include <string_view>

#include "game/shell/game_state.h"

namespace velmor {

// Menu lettering: one glyph image of font00\ per character, 8 pixels apart
// on one row, drawn opaque, with its first character's top-left corner at
// (x, y).
void DrawText(Number x, Number y, std::string_view text);

// The glyph file name (without folder or extension) for a character:
// letters bare for capitals and with "_" for small ones, and names for the
// blank and the marks.
std::string GlyphName(char c);

}  // namespace velmor
