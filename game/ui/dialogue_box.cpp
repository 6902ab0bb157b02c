#include "game/ui/dialogue_box.h"

#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/text_reading.h"
#include "game/world/map_loading.h"

namespace velmor {
namespace {

constexpr int kFirstTextRow = 18;
constexpr int kTextColumn = 2;
constexpr Number kBoxTop = 130;

}  // namespace

void ShowDialogue(const std::string& label) {
  const FileNumber script = OpenFile("speech.dat", FileMode::Input);
  // The first label line wins; a missing label leaves the search at the end
  // of the file, where the first read of the page stops the program.
  SkipLinesPast(script, SectionHeader(label));

  bool ended = false;
  while (!ended) {
    DrawImage(0, kBoxTop, "diagbox");
    for (int i = 0; i < kDialogueLinesPerPage; ++i) {
      const std::string line = ReadLine(script);
      if (line == "///") {
        ended = true;
        break;
      }
      SetTextCursor(kFirstTextRow + i, kTextColumn);
      PrintText(line, true);
    }
    WaitKey();
  }
  CloseFile(script);

  ClearScreen();
  LoadMap(state.currentMap);
}

}  // namespace velmor
