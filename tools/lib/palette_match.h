#pragma once
// Pictures in the world's colours. A .grh image holds colour-table indices
// and the game takes the colours from colors.pal, so a PNG's own indices
// mean nothing once a paint program has re-indexed it (ImageMagick keeps
// only the colours in use, in its own order, at 1, 4 or 8 bits). Every
// pixel is therefore taken by its colour, on the colour table's 0..63 scale,
// and a colour the palette does not hold is refused: a picture never comes
// out in colours other than those it shows.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tools/lib/palette_text.h"

namespace velmor::tools {

using Rgb6 = std::array<std::uint8_t, 3>;

// The 256 colours pixels are matched against, and the name a refusal gives
// them ("art/palette.png", "colors.pal").
struct PaletteForMatching {
  std::array<Rgb6, 256> colours{};
  std::string name;
};

// Palette indices for each pixel of `picture`, each taken by its colour:
// - a fully transparent pixel (alpha 0) is 255, the sprites' transparent
//   colour;
// - a pixel whose own index holds its colour in the palette keeps that index,
//   so an unchanged file keeps even colours the palette holds twice;
// - a pixel of the palette's colour 255 is 255;
// - any other pixel is the lowest index holding its colour.
// An indexed PNG's index 255 means nothing of itself: a pixel there is
// taken by its colour like any other.
// A partly transparent pixel, or one whose colour the palette lacks, throws
// ToolError naming `source`, the first such pixel's place and colour, and
// how many pixels and colours there are like it.
png::IndexedImage MatchToPalette(const png::ColourPicture& picture,
                                 const PaletteForMatching& palette, const std::string& source);

// "#RRGGBB" of a pixel, as the refusals name colours.
std::string Hex(const png::Rgba& colour);

// Any PNG as its colours; every failure is a ToolError naming the file.
png::ColourPicture ReadColours(const std::filesystem::path& path);

// Reads any PNG and matches it; every failure is a ToolError naming the file.
png::IndexedImage ReadPictureInPalette(const std::filesystem::path& path,
                                       const PaletteForMatching& palette);

// A palette picture's 256 colours, taken by place, not by the PNG's palette:
// a 16x16 picture gives colour n at pixel n (row by row), a 256x256 strip
// (velmor-palette strip) colour n in the 16x16 swatch at column n % 16, row
// n / 16. A swatch of more than one colour, or another size, is refused.
std::vector<Rgb8> ReadPalettePicture(const std::filesystem::path& path);

// 8-bit colours (at most 256; missing entries black) on the colour table's
// scale, as colors.pal would hold them.
PaletteForMatching PaletteOf(const std::vector<Rgb8>& colours, const std::string& name);

}  // namespace velmor::tools
