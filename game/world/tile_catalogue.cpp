#include "game/world/tile_catalogue.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {

void LoadTileCatalogue() {
  RunCommand("dir c:\\velmor\\tiles\\*.grh > tile.lst /b/od");

  // More names or marks than the catalogue has room for stop the program
  // with "Subscript out of range" at the first one that does not fit.
  const FileNumber list = OpenFile("tile.lst", FileMode::Input);
  while (!AtEnd(list)) {
    const std::string name = ReadField(list);
    state.tileCount += 1;
    state.tileNames[SlotNumber(state.tileCount)] = name;
  }
  CloseFile(list);

  const FileNumber marks = OpenFile("boundary.lst", FileMode::Input);
  int tile = 0;
  while (!AtEnd(marks)) {
    tile += 1;
    const double mark = ReadFieldNumber(marks);
    state.tileBlocks[tile] = ToNumber(mark);
  }
  CloseFile(marks);
}

std::string TileImageName(int tile) { return "tiles\\" + state.tileNames[tile]; }

}  // namespace velmor
