// velmor-png2grh IN.png OUT.grh [--palette colors.pal|palette.png]
//
// Turns a PNG into a .grh image. The .grh holds colour-table indices and
// the game takes the colours from colors.pal, so each pixel is taken by its
// colour in the world's palette, whatever bit depth and palette order the
// PNG has; index 255 and transparent pixels stay colour 255, a sprite's
// transparent colour. A pixel of a colour the palette lacks is refused.

#include <string>

#include "tools/lib/command_line.h"
#include "tools/lib/game_palette.h"
#include "tools/lib/grh_image.h"
#include "tools/lib/output_file.h"
#include "tools/lib/palette_match.h"

int main(int argc, char** argv) {
  CLI::App app("Converts a PNG into a .grh image in the world's colours.", "velmor-png2grh");
  std::string input;
  std::string output;
  std::string palette;
  app.add_option("IN.png", input, "the picture")->required();
  app.add_option("OUT.grh", output, "the .grh image to write")->required();
  app.add_option("--palette", palette,
                 "the world's colours: colors.pal or a palette picture (.png); "
                 "default the power-on palette");
  return velmor::tools::RunTool(app, argc, argv, [&] {
    const velmor::png::IndexedImage image =
        velmor::tools::ReadPictureInPalette(input, velmor::tools::LoadToolPalette(palette));
    velmor::tools::CheckFitsGrh(image, input);
    velmor::tools::WriteFileWhole(output, velmor::tools::EncodeGrh(image));
  });
}
