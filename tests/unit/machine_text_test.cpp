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

// Control characters as DOS text output through the BIOS teletype: each
// case prints `text` from row 3, column `column` and shows rows 3 and 4 and
// where the cursor ends ('?' in a row is a glyph the test cannot name).
struct ControlCase {
  const char* name;
  int column;
  std::string text;
  std::string row3;
  std::string row4;
  int cursorRow;
  int cursorColumn;
};

class PrintControl : public MachineTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(PrintControl, MovesTheCursorAsTheTeletypeDoes) {
  const ControlCase& c = GetParam();
  SetGraphicsMode();
  SetTextCursor(3, c.column);
  PrintText(c.text, false);
  EXPECT_EQ(TextRow(3), c.row3);
  EXPECT_EQ(TextRow(4), c.row4);
  EXPECT_EQ(machine::Screen().textRow, c.cursorRow);
  EXPECT_EQ(machine::Screen().textColumn, c.cursorColumn);
}

const std::string kFull(40, 'x');

INSTANTIATE_TEST_SUITE_P(
    Characters, PrintControl,
    testing::Values(
        ControlCase{"CarriageReturnGoesToColumnOne", 5, "abc\rZ", "Z   abc", "", 3, 2},
        ControlCase{"LineFeedGoesDownInTheSameColumn", 5, "ab\ncd", "    ab", "      cd", 4, 9},
        ControlCase{"CarriageReturnLineFeed", 5, "ab\r\ncd", "    ab", "cd", 4, 3},
        ControlCase{"BackspaceMovesLeftAndErasesNothing", 5, "abc\bZ", "    abZ", "", 3, 8},
        ControlCase{"BackspaceStopsAtColumnOne", 1, "\b\bZ", "Z", "", 3, 2},
        ControlCase{"TabToTheNextStopOfEight", 1, "a\tb\tc", "a       b       c", "", 3, 18},
        ControlCase{"TabOnAStopGoesAFullStep", 9, "\tb", "                b", "", 3, 18},
        ControlCase{"TabBlanksErase", 1, "xxxxxx\r\t", "", "", 3, 9},
        ControlCase{"BellDrawsAndMovesNothing", 5, "a\ab", "    ab", "", 3, 7},
        ControlCase{"OtherControlCharactersAreGlyphs", 1, "a\x01\x1a", "a??", "", 3, 4},
        // The cursor behind a full line counts as column 41.
        ControlCase{"CarriageReturnAfterAFullLine", 1, kFull + "\rZ", "Z" + kFull.substr(1), "", 3,
                    2},
        ControlCase{"BackspaceAfterAFullLine", 1, kFull + "\bZ", kFull.substr(1) + "Z", "", 3, 40},
        ControlCase{"TabAfterAFullLine", 1, kFull + "\tb", kFull, "        b", 4, 10},
        ControlCase{"LineFeedAfterAFullLine", 1, kFull + "\n", kFull, "", 4, 40}),
    [](const testing::TestParamInfo<ControlCase>& test) { return std::string(test.param.name); });

TEST_F(MachineTest, ALineFeedOnRow25Scrolls) {
  SetTextCursor(25, 3);
  PrintText("ab\ncd", false);
  EXPECT_EQ(TextRow(24), "  ab");
  EXPECT_EQ(TextRow(25), "    cd");
  EXPECT_EQ(machine::Screen().textRow, 25);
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
