// Text over graphics: 8x8 cells, 40 columns by 25 rows, in the host font.
// A character cell is painted whole (glyph pixels colour 15, the rest
// colour 0), so printing blanks erases what was under them.
//
// Every byte is drawn as its glyph; the line end is the caller's endLine,
// not a character in the text. When a character lands in column 40 the
// cursor stays there with a wrap pending, and the wrap happens only when
// another character follows, so a full 40-character line printed on row 25
// does not scroll the screen until there is something to put on row 26.

#include <algorithm>
#include <cstring>

#include "game/host/host.h"
#include "hosts/machine/host_font.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
namespace {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 40;
constexpr int kCellSize = 8;
constexpr std::uint8_t kInk = 15;
constexpr std::uint8_t kPaper = 0;

void ScrollUpOneRow(machine::ScreenState& screen) {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kScreenWidth) * kCellSize;
  std::memmove(screen.pixels.data(), screen.pixels.data() + kRowBytes,
               screen.pixels.size() - kRowBytes);
  std::fill(screen.pixels.end() - kRowBytes, screen.pixels.end(), kPaper);
}

// Column 1 of the next row, scrolling when that row would be row 26.
void NewLine(machine::ScreenState& screen) {
  screen.textColumn = 1;
  screen.wrapPending = false;
  if (screen.textRow == kTextRows) {
    ScrollUpOneRow(screen);
  } else {
    ++screen.textRow;
  }
}

void DrawCell(machine::ScreenState& screen, unsigned char code) {
  const auto& glyph = machine::HostFontGlyph(code);
  const int left = (screen.textColumn - 1) * kCellSize;
  const int top = (screen.textRow - 1) * kCellSize;
  for (int row = 0; row < kCellSize; ++row) {
    std::uint8_t* pixel = &screen.pixels[(top + row) * kScreenWidth + left];
    for (int column = 0; column < kCellSize; ++column) {
      pixel[column] = (glyph[row] & (0x80 >> column)) != 0 ? kInk : kPaper;
    }
  }
}

}  // namespace

void SetTextCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    RaiseError(DosError::IllegalFunctionCall);
  }
  machine::ScreenState& screen = machine::SharedScreen();
  screen.textRow = row;
  screen.textColumn = column;
  screen.wrapPending = false;
}

void PrintText(std::string_view text, bool endLine) {
  machine::ScreenState& screen = machine::SharedScreen();
  for (char character : text) {
    if (screen.wrapPending) NewLine(screen);
    DrawCell(screen, static_cast<unsigned char>(character));
    if (screen.textColumn == kTextColumns) {
      screen.wrapPending = true;
    } else {
      ++screen.textColumn;
    }
  }
  if (endLine) NewLine(screen);
  machine::ScreenWasChanged();
}

}  // namespace velmor
