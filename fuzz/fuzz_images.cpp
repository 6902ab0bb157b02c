// Any bytes as a .grh image, drawn opaque and as a sprite at a position the
// input chooses, and as a screen file restored into the frame buffer; and
// taken apart by the one .grh reader the battle program, the tools and the
// tests use, whose pixels must lie inside the file's payload.

#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "game/host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor;
  if (size < 4) return 0;
  // Positions from -64 to 383 and -64 to 255: on the screen, at its edges
  // and off it.
  const int x = static_cast<int>(data[0] | (data[1] << 8)) % 448 - 64;
  const int y = static_cast<int>(data[2] | (data[3] << 8)) % 320 - 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  fuzz::FuzzFrontend frontend;
  fuzz::StartOnDrive(frontend);
  fuzz::WriteGameFile("image.grh", bytes);
  SetGraphicsMode();
  fuzz::RunGuarded([&] { DrawImage(static_cast<Number>(x), static_cast<Number>(y), "image"); });
  fuzz::RunGuarded([&] { DrawSprite(static_cast<Number>(x), static_cast<Number>(y), "image"); });
  fuzz::RunGuarded([&] { RestoreScreen("image.grh"); });

  const std::span<const std::uint8_t> file(data + 4, size - 4);
  const grh::Image image = grh::ReadImage(file);
  if (image.fault == grh::Fault::None &&
      (image.pixels.size() != image.size.PixelBytes() ||
       image.pixels.data() < file.data() + grh::kFirstPixelAt ||
       image.pixels.data() + image.pixels.size() >
           file.data() + grh::kHeaderBytes + image.payloadLength)) {
    __builtin_trap();
  }
  return 0;
}
