// velmor-palette: the world's 256 colours to look at and to edit.
//
//   velmor-palette strip colors.pal OUT.png
//   velmor-palette from-png IN.png OUT.pal
//   velmor-palette remap OLD NEW PICTURE.png...
//
// strip loads the palette file with the game's own LoadPalette and shows the
// colour table it leaves: a 256x256 indexed PNG of 16x16 swatches, 16 pixels
// each, entry 16 * row + column at swatch (column, row), each 0..63
// component c as round(c * 255 / 63). from-png takes a palette picture's
// colours by place (a strip, or 16x16 pixels with colour n at pixel n) as
// colors.pal, each 8-bit component c as round(c * 63 / 255). The two scales are such that a strip
// read back with from-png gives every component of the colour table exactly.
// remap recolours pictures after palette entries changed (see Remap).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "hosts/machine/machine.h"
#include "png/indexed_png.h"
#include "tools/lib/command_line.h"
#include "tools/lib/game_palette.h"
#include "tools/lib/game_session.h"
#include "tools/lib/output_file.h"
#include "tools/lib/palette_match.h"
#include "tools/lib/palette_text.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

constexpr int kSwatches = 16;  // per row and per column
constexpr int kSwatchSide = 16;

void WriteStrip(const std::string& palette, const std::string& out) {
  GameSession session;
  session.Put(palette, "colors.pal");
  session.Run(palette, [] {
    SetGraphicsMode();
    LoadPalette();
  });
  png::IndexedImage strip;
  strip.width = kSwatches * kSwatchSide;
  strip.height = kSwatches * kSwatchSide;
  for (int y = 0; y < strip.height; ++y) {
    for (int x = 0; x < strip.width; ++x) {
      strip.pixels.push_back(
          static_cast<std::uint8_t>(y / kSwatchSide * kSwatches + x / kSwatchSide));
    }
  }
  for (const auto& entry : machine::Screen().palette) {
    strip.palette.push_back(
        {png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]), png::SixBitTo8(entry[2])});
  }
  try {
    png::WriteIndexedPng(out, strip);
  } catch (const png::PngError& error) {
    throw ToolError(error.what());
  }
}

// By place, not by the PNG's palette: an editor that merged two entries of
// one colour, or sorted them, still leaves every swatch where it was.
void PaletteFromPng(const std::string& in, const std::string& out) {
  WriteFileWhole(out, ColorsPalText(ReadPalettePicture(in)));
}

// Each picture's pixels taken by their colours in the old palette and given
// the new palette's colours at the same indices: what a changed palette entry
// does to the game's .grh images, done to the art. Every picture is matched
// before any is written, so a refusal leaves them all as they were.
void Remap(const std::string& oldPalette, const std::string& newPalette,
           const std::vector<std::string>& pictures) {
  const PaletteForMatching before = LoadToolPalette(oldPalette);
  const PaletteForMatching after = LoadToolPalette(newPalette);
  std::vector<std::pair<std::filesystem::path, png::IndexedImage>> remapped;
  std::vector<std::string> refusals;
  std::error_code error;
  for (const std::string& picture : pictures) {
    if (std::filesystem::equivalent(picture, newPalette, error)) continue;  // the palette itself
    try {
      png::IndexedImage image = ReadPictureInPalette(picture, before);
      image.palette.clear();
      for (const Rgb6& colour : after.colours) {
        image.palette.push_back(
            {png::SixBitTo8(colour[0]), png::SixBitTo8(colour[1]), png::SixBitTo8(colour[2])});
      }
      remapped.emplace_back(picture, std::move(image));
    } catch (const ToolError& refusal) {
      refusals.emplace_back(refusal.what());
    }
  }
  if (!refusals.empty()) {
    std::string text = std::to_string(refusals.size()) +
                       (refusals.size() == 1 ? " picture" : " pictures") +
                       " not in the old colours, and no picture was changed:";
    for (const std::string& refusal : refusals) text += "\n  " + refusal;
    throw ToolError(text);
  }
  for (const auto& [picture, image] : remapped) {
    try {
      png::WriteIndexedPng(picture, image);
    } catch (const png::PngError& failure) {
      throw ToolError(failure.what());
    }
  }
}

}  // namespace
}  // namespace velmor::tools

int main(int argc, char** argv) {
  CLI::App app("The world's palette file as a PNG strip, and a PNG's palette as the file.",
               "velmor-palette");
  app.require_subcommand(1);
  std::string in;
  std::string out;
  CLI::App* strip = app.add_subcommand("strip", "colors.pal as a PNG of 256 swatches");
  strip->add_option("colors.pal", in, "the palette file")->required();
  strip->add_option("OUT.png", out, "the indexed PNG to write")->required();
  CLI::App* fromPng = app.add_subcommand("from-png", "a palette picture's colours as colors.pal");
  fromPng->add_option("IN.png", in, "a strip (256x256) or 16x16 palette picture")->required();
  fromPng->add_option("OUT.pal", out, "the palette file to write")->required();
  CLI::App* remap = app.add_subcommand(
      "remap", "recolour pictures after palette entries changed, each pixel keeping its entry");
  std::string newPalette;
  std::vector<std::string> pictures;
  remap->add_option("OLD", in, "the palette before (colors.pal of the last build, or a picture)")
      ->required();
  remap->add_option("NEW", newPalette, "the palette now (art/palette.png)")->required();
  remap->add_option("PICTURE.png", pictures, "the pictures to recolour in place")->required();
  return velmor::tools::RunTool(app, argc, argv, [&] {
    if (strip->parsed()) velmor::tools::WriteStrip(in, out);
    if (fromPng->parsed()) velmor::tools::PaletteFromPng(in, out);
    if (remap->parsed()) velmor::tools::Remap(in, newPalette, pictures);
  });
}
