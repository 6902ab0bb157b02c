// The end of a program: EndProgram, and the report a failure ends with.

#include <algorithm>

#include "game/host/host.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {

// The report takes the two bottom text rows, cleared first: the error's
// text on row 24, the prompt on row 25, both from column 1. Printed without
// a line end, so the screen above does not scroll away.
void ShowErrorReport(DosError error) {
  constexpr int kFirstReportPixelRow = 23 * 8;
  auto& pixels = SharedScreen().pixels;
  std::fill(pixels.begin() + kFirstReportPixelRow * kScreenWidth, pixels.end(), 0);
  SetTextCursor(24, 1);
  PrintText(ErrorText(error), false);
  SetTextCursor(25, 1);
  PrintText("Hit any key to return to system", false);
  ScreenWasChanged();
  TheFrontend().ErrorReported(ErrorText(error),
                              error == DosError::FileNotFound ? Machine().missingFile : "");
  TheFrontend().WaitKey();
}

}  // namespace velmor::machine

namespace velmor {

void EndProgram() {
  machine::CloseAllFiles();
  throw ProgramEnded{};
}

}  // namespace velmor
