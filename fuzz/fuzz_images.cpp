// Any bytes as a .grh image, drawn opaque and as a sprite at a position the
// input chooses, and as a screen file restored into the frame buffer.

#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/graphics/drawing.h"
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
  return 0;
}
