// Text printed over graphics in the host font.

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// Every pixel of the text cell has the colour.
bool CellAll(int row, int column, std::uint8_t colour) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (machine::Screen().pixels[((row - 1) * 8 + y) * kScreenWidth + (column - 1) * 8 + x] !=
          colour) {
        return false;
      }
    }
  }
  return true;
}

TEST_F(MachineTest, PrintTextPaintsWholeCellsSoBlanksErase) {
  SetGraphicsMode();
  for (int x = 0; x < 24; ++x) PlotPixel(x, 3, 9);  // under cells 1..3 of row 1
  PrintText("Ab", false);
  EXPECT_EQ(TextRow(1), "Ab");
  EXPECT_EQ(machine::Screen().pixels[3 * kScreenWidth + 20], 9);  // cell 3 untouched
  EXPECT_EQ(machine::Screen().textColumn, 3);
  SetTextCursor(1, 1);
  PrintText("   ", true);
  EXPECT_TRUE(CellAll(1, 1, 0) && CellAll(1, 2, 0) && CellAll(1, 3, 0));
  EXPECT_EQ(machine::Screen().textRow, 2);
  EXPECT_EQ(machine::Screen().textColumn, 1);
}

TEST_F(MachineTest, PrintTextWrapsPastColumn40) {
  SetTextCursor(3, 39);
  PrintText("abcd", false);
  EXPECT_EQ(TextRow(3), std::string(38, ' ') + "ab");
  EXPECT_EQ(TextRow(4), "cd");
  EXPECT_EQ(machine::Screen().textRow, 4);
  EXPECT_EQ(machine::Screen().textColumn, 3);
}

TEST_F(MachineTest, ALineEndOnRow25ScrollsUpOneTextRow) {
  SetTextCursor(1, 1);
  PrintText("top", false);
  SetTextCursor(25, 1);
  PrintText("last", true);
  EXPECT_EQ(TextRow(24), "last");
  EXPECT_EQ(TextRow(25), "");
  EXPECT_TRUE(CellAll(25, 1, 0));
  EXPECT_EQ(machine::Screen().textRow, 25);
  EXPECT_EQ(machine::Screen().textColumn, 1);
  // The row that held "top" has gone off the top of the screen.
  EXPECT_EQ(TextRow(1), "");
}

TEST_F(MachineTest, AFullBottomRowScrollsOnlyWhenMoreFollows) {
  const std::string full(40, 'x');
  SetTextCursor(25, 1);
  PrintText(full, false);
  EXPECT_EQ(TextRow(25), full);
  PrintText("y", false);
  EXPECT_EQ(TextRow(24), full);
  EXPECT_EQ(TextRow(25), "y");
  // A full line that ends the line moves down once, not twice.
  SetTextCursor(1, 1);
  PrintText(full, true);
  EXPECT_EQ(machine::Screen().textRow, 2);
}

TEST_F(MachineTest, TextCursorOffTheTextScreenIsIllegal) {
  for (std::pair<int, int> cell : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 41}}) {
    EXPECT_EQ(ErrorOf([&] { SetTextCursor(cell.first, cell.second); }),
              DosError::IllegalFunctionCall)
        << cell.first << "," << cell.second;
  }
}

}  // namespace
}  // namespace velmor::test
