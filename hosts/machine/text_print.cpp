// Text over graphics: 8x8 cells, 40 columns by 25 rows, in the host font.
// A character cell is painted whole (glyph pixels colour 15, the rest
// colour 0), so printing blanks erases what was under them.
//
// Text goes out as a DOS program's text output goes through the BIOS
// teletype: carriage return (13) moves the cursor to column 1, line feed
// (10) one row down in the same column (scrolling on row 25), backspace (8)
// one column left (not past column 1, erasing nothing), tab (9) is blanks
// up to the next of the columns 1, 9, 17, 25, 33 (DOS expands it), and the
// bell (7) sounds on a PC's speaker, which this machine has not: it draws
// and moves nothing. Every other byte, control characters included, is
// drawn as its glyph. When a character lands in column 40 the cursor stays
// there with a wrap pending, and the wrap happens only when another
// character follows, so a full 40-character line printed on row 25 does not
// scroll the screen until there is something to put on row 26; the pending
// cursor counts as column 41 for the control characters.

#include <algorithm>
#include <array>
#include <cstring>

#include "game/host/host.h"
#include "hosts/machine/host_font.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
namespace {

using machine::kTextColumns;
using machine::kTextRows;
constexpr int kCellSize = 8;
constexpr std::uint8_t kInk = 15;
constexpr std::uint8_t kPaper = 0;

void ScrollUpOneRow(machine::ScreenState& screen) {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kScreenWidth) * kCellSize;
  std::memmove(screen.pixels.data(), screen.pixels.data() + kRowBytes,
               screen.pixels.size() - kRowBytes);
  std::fill(screen.pixels.end() - kRowBytes, screen.pixels.end(), kPaper);
}

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kTabWidth = 8;

// The next row, scrolling when that row would be row 26; the column stays.
void LineFeed(machine::ScreenState& screen) {
  if (screen.textRow == kTextRows) {
    ScrollUpOneRow(screen);
  } else {
    ++screen.textRow;
  }
}

// Column 1 of the next row.
void NewLine(machine::ScreenState& screen) {
  screen.textColumn = 1;
  screen.wrapPending = false;
  LineFeed(screen);
}

// The eight pixels of every glyph row pattern (bit 7 the leftmost), so that
// a row of a cell is one copy rather than eight tests.
using CellRow = std::array<std::uint8_t, kCellSize>;
constexpr std::array<CellRow, 256> kCellRows = [] {
  std::array<CellRow, 256> rows{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int column = 0; column < kCellSize; ++column) {
      rows[static_cast<std::size_t>(bits)][static_cast<std::size_t>(column)] =
          (bits & (0x80 >> column)) != 0 ? kInk : kPaper;
    }
  }
  return rows;
}();

void DrawCell(machine::ScreenState& screen, unsigned char code) {
  const auto& glyph = machine::HostFontGlyph(code);
  const int left = (screen.textColumn - 1) * kCellSize;
  const int top = (screen.textRow - 1) * kCellSize;
  for (int row = 0; row < kCellSize; ++row) {
    std::memcpy(&screen.pixels[(top + row) * kScreenWidth + left],
                kCellRows[glyph[static_cast<std::size_t>(row)]].data(), kCellSize);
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

namespace {

void DrawCharacter(machine::ScreenState& screen, char character) {
  if (screen.wrapPending) NewLine(screen);
  DrawCell(screen, static_cast<unsigned char>(character));
  if (screen.textColumn == kTextColumns) {
    screen.wrapPending = true;
  } else {
    ++screen.textColumn;
  }
}

// The cursor's column counted from 0, the pending wrap as column 40.
int ColumnFromZero(const machine::ScreenState& screen) {
  return screen.wrapPending ? kTextColumns : screen.textColumn - 1;
}

void PrintCharacter(machine::ScreenState& screen, char character) {
  switch (character) {
    case kBell:
      break;
    case kBackspace:
      if (screen.wrapPending) {
        screen.wrapPending = false;
      } else if (screen.textColumn > 1) {
        --screen.textColumn;
      }
      break;
    case kTab:
      for (int blanks = kTabWidth - ColumnFromZero(screen) % kTabWidth; blanks > 0; --blanks) {
        DrawCharacter(screen, ' ');
      }
      break;
    case kLineFeed:
      LineFeed(screen);
      break;
    case kCarriageReturn:
      screen.textColumn = 1;
      screen.wrapPending = false;
      break;
    default:
      DrawCharacter(screen, character);
      break;
  }
}

}  // namespace

void PrintText(std::string_view text, bool endLine) {
  machine::ScreenState& screen = machine::SharedScreen();
  const int x = (std::min(ColumnFromZero(screen), kTextColumns - 1)) * kCellSize;
  const int y = (screen.textRow - 1) * kCellSize;
  for (char character : text) PrintCharacter(screen, character);
  if (endLine) NewLine(screen);
  machine::ScreenWasChanged();
  machine::TheFrontend().LetteringShown(x, y, text);
}

void LetteringDrawn(int x, int y, std::string_view text) {
  machine::TheFrontend().LetteringShown(x, y, text);
}

}  // namespace velmor
