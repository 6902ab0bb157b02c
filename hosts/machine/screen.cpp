// The 320x200 frame buffer and the colour table: the graphics mode, the
// colour table's ports, single pixels and image blocks.

#include <algorithm>
#include <cstring>

#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "hosts/machine/default_palette.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
void SetGraphicsMode() {
  machine::ResetScreen();
  machine::ScreenWasChanged();
}

// Every third write moves on to the next entry, from 255 back to 0. Only six bits are kept, so 64
// is stored as 0.
void DacWrite(int value) {
  machine::ScreenState& screen = machine::SharedScreen();
  screen.palette[screen.dacIndex][screen.dacComponent] = static_cast<std::uint8_t>(value & 63);
  if (++screen.dacComponent == 3) {
    screen.dacComponent = 0;
    screen.dacIndex = (screen.dacIndex + 1) & 255;
  }
  machine::ScreenWasChanged();
}

// Kept apart from the write position in the screen record, so reading does not disturb a
// half-written entry.
void DacReadIndex(int entry) {
  machine::MachineRecord& record = machine::Machine();
  record.dacReadIndex = entry & 255;
  record.dacReadComponent = 0;
}

int DacRead() {
  machine::MachineRecord& record = machine::Machine();
  const int value = machine::Screen().palette[record.dacReadIndex][record.dacReadComponent];
  if (++record.dacReadComponent == 3) {
    record.dacReadComponent = 0;
    record.dacReadIndex = (record.dacReadIndex + 1) & 255;
  }
  return value;
}

// A point off the screen is dropped silently, where PutImage raises an error.
void PlotPixel(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  machine::SharedScreen().pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour);
  machine::ScreenWasChanged();
}

namespace {

// Copies one row of an image block. Tile rows are 16 bytes: eight at a time
// in a register is a few moves, where a copy of a length not known in
// advance starts a string move that costs more than the row.
void CopyRow(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t)) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, from + i, sizeof eight);
    std::memcpy(to + i, &eight, sizeof eight);
  }
  if (i < count) std::memcpy(to + i, from + i, count - i);
}

// Copies the bytes of `from` that are not `transparent` over `to`, eight at
// a time in a register: the bytes equal to it are found as the zero bytes
// of the word XOR the key repeated, and the old bytes kept there.
void PlotOpaque(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                std::uint8_t transparent) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t key = kLowBits * transparent;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t)) {
    std::uint64_t colours = 0;
    std::uint64_t old = 0;
    std::memcpy(&colours, from + i, sizeof colours);
    std::memcpy(&old, to + i, sizeof old);
    const std::uint64_t differences = colours ^ key;
    // The high bit of every byte that differs from the key, exactly.
    const std::uint64_t differing =
        (((differences & ~kHighBits) + ~kHighBits) | differences) & kHighBits;
    const std::uint64_t opaque = (differing >> 7) * 0xFF;
    const std::uint64_t plotted = (colours & opaque) | (old & ~opaque);
    std::memcpy(to + i, &plotted, sizeof plotted);
  }
  for (; i < count; ++i) {
    if (from[i] != transparent) to[i] = from[i];
  }
}

}  // namespace

void PlotPixelRow(int x, int y, std::span<const std::uint8_t> colours, int transparent) {
  if (y < 0 || y >= kScreenHeight) return;
  auto& pixels = machine::SharedScreen().pixels;
  // In 64-bit arithmetic so that no end can overflow.
  const long long first = std::max<long long>(0, -static_cast<long long>(x));
  const long long end = std::min<long long>(static_cast<long long>(colours.size()),
                                            kScreenWidth - static_cast<long long>(x));
  if (first < end) {
    const std::uint8_t* from = colours.data() + first;
    std::uint8_t* to = &pixels[static_cast<std::size_t>(y * kScreenWidth + x + first)];
    const auto count = static_cast<std::size_t>(end - first);
    if (transparent < 0 || transparent > 255) {
      std::memcpy(to, from, count);
    } else {
      PlotOpaque(to, from, count, static_cast<std::uint8_t>(transparent));
    }
  }
  machine::ScreenWasChanged();
}

void PutImage(int x, int y, std::span<const std::uint8_t> block) {
  if (block.size() < grh::kBlockSizeBytes) RaiseError(DosError::IllegalFunctionCall);
  const grh::BlockSize size = grh::SizeOfBlock(block);
  const int width = size.width;
  const int height = size.height;
  // In 64-bit arithmetic so that no corner can overflow.
  const long long right = static_cast<long long>(x) + width - 1;
  const long long bottom = static_cast<long long>(y) + height - 1;
  if (x < 0 || y < 0 || right >= kScreenWidth || bottom >= kScreenHeight) {
    RaiseError(DosError::IllegalFunctionCall);
  }
  const auto rowBytes = static_cast<std::size_t>(width);
  if (block.size() - grh::kBlockSizeBytes < size.PixelBytes()) {
    RaiseError(DosError::IllegalFunctionCall);
  }
  auto& pixels = machine::SharedScreen().pixels;
  for (int row = 0; row < height && rowBytes > 0; ++row) {
    CopyRow(&pixels[(y + row) * kScreenWidth + x], &block[grh::kBlockSizeBytes + row * rowBytes],
            rowBytes);
  }
  machine::ScreenWasChanged();
}

// The palette and its write position are kept, unlike in ResetScreen.
void ClearScreen() {
  machine::ScreenState& screen = machine::SharedScreen();
  screen.pixels.fill(0);
  screen.textRow = 1;
  screen.textColumn = 1;
  screen.wrapPending = false;
  machine::ScreenWasChanged();
}

}  // namespace velmor

namespace velmor::machine {

// The caller reports the change, as SetGraphicsMode does.
void ResetScreen() {
  ScreenState& screen = SharedScreen();
  screen.pixels.fill(0);
  screen.palette = DefaultPalette();
  screen.dacIndex = 0;
  screen.dacComponent = 0;
  screen.textRow = 1;
  screen.textColumn = 1;
  screen.wrapPending = false;
}

}  // namespace velmor::machine
