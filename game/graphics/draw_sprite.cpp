#include <array>
#include <cstdint>
#include <string>

#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"

namespace velmor {
namespace {

constexpr int kSpriteSide = 16;
constexpr int kTransparent = 255;

std::string WithUpperGrhExtension(std::string_view name) {
  const std::string upper = UpperCase(std::string(name));
  std::string file(name);
  if (upper.find(".GRH") == std::string::npos) file += ".GRH";
  return file;
}

}  // namespace

void DrawSprite(Number x, Number y, std::string_view name) {
  const std::string file = WithUpperGrhExtension(name);
  // The header is never looked at: every sprite is taken to be 16x16, its
  // pixels at fixed offsets. Bytes the file does not have read as 0, and a
  // missing file (opened as Binary) has none, which draws a black square.
  std::array<std::uint8_t, kSpriteSide * kSpriteSide> pixels{};
  const FileNumber sprite = OpenFile(file, FileMode::Binary);
  ReadBytesAt(sprite, grh::kFirstPixelAt, pixels);
  CloseFile(sprite);
  const int left = SlotNumber(x);
  const int top = SlotNumber(y);
  for (int r = 0; r < kSpriteSide; ++r) {
    PlotPixelRow(left, top + r,
                 std::span<const std::uint8_t>(pixels).subspan(
                     static_cast<std::size_t>(r * kSpriteSide), kSpriteSide),
                 kTransparent);
  }
}

}  // namespace velmor
