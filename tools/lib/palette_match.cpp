/*
 * Turns the colours of a PNG into indices of a given palette, comparing them on the 0..63 scale.
 * ReadColours supplies the pixels, and MatchToPalette chooses an index for each one while
 * collecting those it cannot match. It throws only after walking the whole picture, so that a
 * refusal can give totals. The palette comes from PaletteOf, which can be fed the 256 colours that
 * ReadPalettePicture takes from a swatch picture.
 */
#include "tools/lib/palette_match.h"

#include <cstdio>
#include <set>

#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

constexpr std::uint8_t kTransparent = 255;

}  // namespace

// The text is seven characters and a terminator, so it fits the buffer whole. Alpha is left out; a
// message that needs it adds it separately.
std::string Hex(const png::Rgba& colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

namespace {

// Packs a colour into one integer that a std::set can order: 1, 2, 3 with alpha 255 gives
// 0x010203FF. The casts come before the shifts because a plain component is promoted to int, where
// a red of 128 or more shifted by 24 would not fit.
std::uint32_t Key(const png::Rgba& colour) {
  return static_cast<std::uint32_t>(colour.r) << 24 | static_cast<std::uint32_t>(colour.g) << 16 |
         static_cast<std::uint32_t>(colour.b) << 8 | colour.a;
}

// The pixels that cannot be matched: how many, and the first of them.
struct Strays {
  std::size_t count = 0;
  std::size_t first = 0;
  std::set<std::uint32_t> colours;
  void Add(std::size_t pixel, const png::Rgba& colour) {
    // The old count is tested, so only the first call records its pixel; `first` means nothing
    // while count is 0.
    if (count++ == 0) first = pixel;
    colours.insert(Key(colour));
  }
};

// How the common editors bring a picture into the world's colours, naming
// the palette picture they take them from.
std::string RemapHint(const std::string& picture, const std::string& paletteName) {
  // A .png palette can be named to the editors as it stands. With any other name, such as
  // colors.pal, the hint starts with the command that makes strip.png from it.
  const bool isPicture = paletteName.size() > 4 && paletteName.ends_with(".png");
  const std::string from = isPicture ? paletteName : "strip.png";
  return std::string(isPicture ? ""
                               : "make a picture of them with velmor-palette strip " + paletteName +
                                     " strip.png, then ") +
         "ImageMagick: convert " + picture + " -remap " + from + " " + picture +
         "; GIMP: Image > Mode > Indexed, Use custom palette (one imported from " + from +
         "), dithering None";
}

}  // namespace

PaletteForMatching PaletteOf(const std::vector<Rgb8>& colours, const std::string& name) {
  PaletteForMatching palette;
  palette.name = name;
  for (std::size_t i = 0; i < palette.colours.size() && i < colours.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) palette.colours[i][c] = EightBitTo6(colours[i][c]);
  }
  return palette;
}

png::IndexedImage MatchToPalette(const png::ColourPicture& picture,
                                 const PaletteForMatching& palette, const std::string& source) {
  png::IndexedImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.pixels.reserve(picture.pixels.size());
  // The result carries the palette it was matched to, widened to 8 bits, and not the colours of
  // the source file.
  for (const Rgb6& colour : palette.colours) {
    image.palette.push_back(
        {png::SixBitTo8(colour[0]), png::SixBitTo8(colour[1]), png::SixBitTo8(colour[2])});
  }
  // The two kinds are kept apart because their messages differ. When a picture has both, the
  // partly transparent pixels are reported and the others wait for the next run.
  Strays partlyClear;
  Strays unheld;
  for (std::size_t pixel = 0; pixel < picture.pixels.size(); ++pixel) {
    const png::Rgba& colour = picture.pixels[pixel];
    // A picture without indices of its own gets -1, which turns off the test for keeping the old
    // index.
    const int ownIndex = picture.indices.empty() ? -1 : picture.indices[pixel];
    // Transparency is settled before colour, so whatever colour lies under a clear pixel is
    // neither matched nor refused.
    if (colour.a == 0) {
      image.pixels.push_back(kTransparent);
      continue;
    }
    if (colour.a != 255) {
      partlyClear.Add(pixel, colour);
      // The 0 only keeps the two pixel lists in step; the image is not returned, since a stray
      // ends in a throw below.
      image.pixels.push_back(0);
      continue;
    }
    // Different 8-bit values can meet on this scale: 128 and 130 both become 32 (31.6 and 32.1
    // before rounding).
    const Rgb6 wanted = {EightBitTo6(colour.r), EightBitTo6(colour.g), EightBitTo6(colour.b)};
    // The order of the tests decides between repeated colours. If entries 3 and 7 alone hold a
    // colour, a pixel whose own index is 7 stays 7, and one without an index becomes 3.
    int index = -1;
    // A PNG's index 255 is no promise of transparency: editors put any
    // colour there (GIMP's generated palettes put white), so it is taken by
    // its colour like every other index.
    if (ownIndex >= 0 && palette.colours[static_cast<std::size_t>(ownIndex)] == wanted) {
      index = ownIndex;
    } else if (palette.colours[kTransparent] == wanted) {
      index = kTransparent;  // the sprites' see-through colour, wherever the palette repeats it
    }
    // The `index < 0` condition skips the search when a rule above has chosen, and otherwise ends
    // it at the lowest match.
    for (int i = 0; index < 0 && i < 256; ++i) {
      if (palette.colours[static_cast<std::size_t>(i)] == wanted) index = i;
    }
    if (index < 0) unheld.Add(pixel, colour);
    image.pixels.push_back(static_cast<std::uint8_t>(index < 0 ? 0 : index));
  }
  auto place = [&](std::size_t pixel) {
    // Pixels lie row by row: in a picture 10 wide, pixel 23 is at x 3, y 2.
    return "x " + std::to_string(pixel % static_cast<std::size_t>(picture.width)) + ", y " +
           std::to_string(pixel / static_cast<std::size_t>(picture.width));
  };
  auto pixels = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " pixel" : " pixels"); };
  if (partlyClear.count > 0) {
    const png::Rgba& first = picture.pixels[partlyClear.first];
    throw ToolError(source + ": " + pixels(partlyClear.count) +
                    " partly transparent; the game draws a pixel whole or (colour 255) not at "
                    "all. The first is at " +
                    place(partlyClear.first) + ", " + Hex(first) + " with alpha " +
                    std::to_string(first.a));
  }
  if (unheld.count > 0) {
    const png::Rgba& first = picture.pixels[unheld.first];
    // These are distinct 8-bit colours, so two shades that meet on the 0..63 scale still count as
    // two.
    const std::size_t kinds = unheld.colours.size();
    throw ToolError(source + ": " + pixels(unheld.count) + " in " + std::to_string(kinds) +
                    (kinds == 1 ? " colour " : " colours ") + palette.name +
                    " does not hold; the first is at " + place(unheld.first) + ", " + Hex(first) +
                    ". Draw with the world's colours: " + RemapHint(source, palette.name));
  }
  return image;
}

png::ColourPicture ReadColours(const std::filesystem::path& path) {
  try {
    return png::ReadPngColours(path);
  } catch (const png::PngError& error) {
    throw ToolError(error.what());  // already names the file
  }
}

png::IndexedImage ReadPictureInPalette(const std::filesystem::path& path,
                                       const PaletteForMatching& palette) {
  return MatchToPalette(ReadColours(path), palette, path.string());
}

std::vector<Rgb8> ReadPalettePicture(const std::filesystem::path& path) {
  const png::ColourPicture picture = ReadColours(path);
  // The side in pixels of one colour's square; 0 marks a size that is refused.
  int swatch = 0;
  if (picture.width == 16 && picture.height == 16) swatch = 1;
  if (picture.width == 256 && picture.height == 256) swatch = 16;
  if (swatch == 0) {
    throw ToolError(path.string() + ": " + std::to_string(picture.width) + "x" +
                    std::to_string(picture.height) +
                    " is no palette picture: one is 16x16 with colour n at pixel n, or a "
                    "256x256 strip of 16x16 swatches as velmor-palette strip writes it");
  }
  std::vector<Rgb8> colours;
  for (int entry = 0; entry < 256; ++entry) {
    // The division comes before the multiplication, which snaps to a swatch corner. Entry 35 is
    // column 3, row 2: x 48, y 32 in the strip, and x 3, y 2 in the 16x16 picture, where the loops
    // below compare the pixel only with itself.
    const int left = entry % 16 * swatch;
    const int top = entry / 16 * swatch;
    const png::Rgba& colour = picture.pixels[static_cast<std::size_t>(top * picture.width + left)];
    for (int y = top; y < top + swatch; ++y) {
      for (int x = left; x < left + swatch; ++x) {
        if (picture.pixels[static_cast<std::size_t>(y * picture.width + x)] != colour) {
          throw ToolError(path.string() + ": the swatch of colour " + std::to_string(entry) +
                          " is not of one colour (x " + std::to_string(x) + ", y " +
                          std::to_string(y) + " differs from " + Hex(colour) + ")");
        }
      }
    }
    colours.push_back({colour.r, colour.g, colour.b});
  }
  return colours;
}

}  // namespace velmor::tools
