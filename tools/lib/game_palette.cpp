/*
 * Takes the colours from a palette picture, or else has the machine set them up and copies its
 * colour table.
 */
#include "tools/lib/game_palette.h"

#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "hosts/machine/machine.h"
#include "tools/lib/game_session.h"

namespace velmor::tools {

PaletteForMatching LoadToolPalette(const std::string& file) {
  // The size test keeps the subtraction from wrapping on short names, the empty one included.
  if (file.size() > 4 && file.substr(file.size() - 4) == ".png") {
    return PaletteOf(ReadPalettePicture(file), file);
  }
  GameSession session;
  if (!file.empty()) session.Put(file, "colors.pal");
  session.Run(file.empty() ? "the power-on palette" : file, [&] {
    SetGraphicsMode();
    if (!file.empty()) LoadPalette();
  });
  PaletteForMatching palette;
  palette.name = file.empty() ? "the power-on palette (give the world's with --palette)" : file;
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      // The mask keeps the low six bits, so each component lies in 0 to 63.
      palette.colours[i][c] = static_cast<std::uint8_t>(machine::Screen().palette[i][c] & 63u);
    }
  }
  return palette;
}

}  // namespace velmor::tools
