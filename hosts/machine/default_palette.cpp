// The power-on colour table is velmor's own, built from three simple rules
// so that anything drawn before the game loads colors.pal is readable:
//
//   0..15    sixteen text colours: bit 0 blue, bit 1 green, bit 2 red at
//            two thirds strength, bit 3 adds one third to all three, so
//            0 is black, 7 light grey, 8 dark grey and 15 bright white;
//   16..31   a grey ramp from black to white in sixteen even steps;
//   32..247  a 6 x 6 x 6 colour cube, red slowest, blue fastest, each
//            component one of 0, 13, 25, 38, 50, 63;
//   248..255 a warm ramp (dark brown to pale yellow) for skin and wood.

#include "hosts/machine/default_palette.h"

namespace velmor::machine {
namespace {

constexpr int kMaxComponent = 63;

ColourTable BuildDefaultPalette() {
  ColourTable table{};
  for (int i = 0; i < 16; ++i) {
    const int bright = (i & 8) != 0 ? 21 : 0;
    table[i] = {static_cast<std::uint8_t>(((i & 4) != 0 ? 42 : 0) + bright),
                static_cast<std::uint8_t>(((i & 2) != 0 ? 42 : 0) + bright),
                static_cast<std::uint8_t>(((i & 1) != 0 ? 42 : 0) + bright)};
  }
  for (int i = 0; i < 16; ++i) {
    const auto grey = static_cast<std::uint8_t>((i * kMaxComponent + 7) / 15);
    table[16 + i] = {grey, grey, grey};
  }
  for (int i = 0; i < 216; ++i) {
    auto level = [](int step) { return static_cast<std::uint8_t>((step * kMaxComponent + 2) / 5); };
    table[32 + i] = {level(i / 36), level(i / 6 % 6), level(i % 6)};
  }
  for (int i = 0; i < 8; ++i) {
    table[248 + i] = {static_cast<std::uint8_t>(24 + i * 39 / 7),
                      static_cast<std::uint8_t>(12 + i * 45 / 7),
                      static_cast<std::uint8_t>(4 + i * 36 / 7)};
  }
  return table;
}

}  // namespace

const ColourTable& DefaultPalette() {
  static const ColourTable table = BuildDefaultPalette();
  return table;
}

}  // namespace velmor::machine
