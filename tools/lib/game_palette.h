#pragma once
// The palette a tool matches a picture's colours against, named by
// --palette: a palette picture (.png, see ReadPalettePicture), or colors.pal
// read by the game's own LoadPalette. Without one, the machine's power-on
// colours, which velmor-grh2png also shows without --palette.

#include <string>

#include "tools/lib/palette_match.h"

namespace velmor::tools {

PaletteForMatching LoadToolPalette(const std::string& file);

}  // namespace velmor::tools
