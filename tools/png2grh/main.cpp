// velmor-png2grh IN.png OUT.grh
//
// Turns an 8-bit indexed PNG into a .grh image, pixel for pixel: each
// palette index becomes one byte, colour 255 (a sprite's transparent colour)
// included. The PNG's colours themselves are not stored; the game takes them
// from colors.pal.

#include <string>

#include "tools/lib/command_line.h"
#include "tools/lib/grh_image.h"
#include "tools/lib/output_file.h"

int main(int argc, char** argv) {
  CLI::App app("Converts an indexed PNG into a .grh image.", "velmor-png2grh");
  std::string input;
  std::string output;
  app.add_option("IN.png", input, "8-bit indexed PNG")->required();
  app.add_option("OUT.grh", output, "the .grh image to write")->required();
  return velmor::tools::RunTool(app, argc, argv, [&] {
    const velmor::png::IndexedImage image = velmor::tools::ReadGrhSourcePng(input);
    velmor::tools::WriteFileWhole(output, velmor::tools::EncodeGrh(image));
  });
}
