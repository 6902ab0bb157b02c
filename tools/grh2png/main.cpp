// velmor-grh2png IN.grh OUT.png [--palette colors.pal]
//
// Shows a .grh image as the game shows it: the machine loads the palette
// file and draws the image with the game's own DrawImage, and the drawn
// pixels are written as an 8-bit indexed PNG whose 256 colours are the
// colour table (each 0..63 component c as round(c * 255 / 63)). Indices are
// kept exactly, colour 255 included, since DrawImage copies every pixel.
// Without --palette the colours are the machine's power-on palette.
//
// Only images that lie wholly on the 320x200 screen can be drawn, and so only
// those can be shown; a larger one is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "hosts/machine/machine.h"
#include "input/plain_file.h"
#include "png/indexed_png.h"
#include "tools/lib/command_line.h"
#include "tools/lib/game_session.h"
#include "tools/lib/tool_error.h"

namespace {

using velmor::tools::ToolError;

// The size of the image, which tells which part of the screen it covers once
// drawn; an image the game's DrawImage would refuse is refused here first,
// saying why in words rather than in the game's error text.
velmor::grh::BlockSize DrawnSize(const std::string& path) {
  // The game reads no further than the 16-bit payload length reaches.
  const std::string start = velmor::input::ReadPlainFile(path, velmor::grh::kHeaderBytes + 0xFFFF);
  const std::vector<std::uint8_t> bytes(start.begin(), start.end());
  const velmor::grh::Image image = velmor::grh::ReadImage(bytes);
  if (image.fault != velmor::grh::Fault::NoHeader &&
      image.payloadLength > static_cast<std::size_t>(velmor::kImageBufferBytes)) {
    throw ToolError(path + ": holds " + std::to_string(image.payloadLength) +
                    " bytes of image, more than the game's image buffer of " +
                    std::to_string(velmor::kImageBufferBytes));
  }
  const velmor::grh::BlockSize size = image.size;
  const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
  if (image.fault == velmor::grh::Fault::PixelsPastPayload) {
    throw ToolError(path + ": " + std::string(velmor::grh::FaultText(image.fault)) + " (" +
                    sizeText + ")");
  }
  if (image.fault != velmor::grh::Fault::None) {
    throw ToolError(path + ": " + std::string(velmor::grh::FaultText(image.fault)));
  }
  if (size.width <= 0 || size.height <= 0) throw ToolError(path + ": the image has no pixels");
  if (size.width > velmor::kScreenWidth || size.height > velmor::kScreenHeight) {
    throw ToolError(path + ": " + sizeText + " does not fit on the 320x200 screen");
  }
  return size;
}

void ConvertToPng(const std::string& input, const std::string& output, const std::string& palette) {
  const velmor::grh::BlockSize size = DrawnSize(input);
  velmor::tools::GameSession session;
  session.Put(input, "image.grh");
  session.Run(palette.empty() ? input : palette, [&] {
    velmor::SetGraphicsMode();
    if (!palette.empty()) {
      session.Put(palette, "colors.pal");
      velmor::LoadPalette();
    }
  });
  session.Run(input, [] { velmor::DrawImage(0, 0, "image.grh"); });

  const velmor::machine::ScreenState& screen = velmor::machine::Screen();
  velmor::png::IndexedImage image;
  image.width = size.width;
  image.height = size.height;
  for (int y = 0; y < size.height; ++y) {
    const auto row = screen.pixels.begin() + y * velmor::kScreenWidth;
    image.pixels.insert(image.pixels.end(), row, row + size.width);
  }
  for (const auto& entry : screen.palette) {
    image.palette.push_back({velmor::png::SixBitTo8(entry[0]), velmor::png::SixBitTo8(entry[1]),
                             velmor::png::SixBitTo8(entry[2])});
  }
  try {
    velmor::png::WriteIndexedPng(output, image);
  } catch (const velmor::png::PngError& error) {
    throw ToolError(error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Draws a .grh image as the game does and writes it as an indexed PNG.",
               "velmor-grh2png");
  std::string input;
  std::string output;
  std::string palette;
  app.add_option("IN.grh", input, "the .grh image")->required();
  app.add_option("OUT.png", output, "the indexed PNG to write")->required();
  app.add_option("--palette", palette, "colors.pal giving the colours");
  return velmor::tools::RunTool(app, argc, argv, [&] { ConvertToPng(input, output, palette); });
}
