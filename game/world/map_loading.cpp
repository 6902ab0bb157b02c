/*
 * Turns a map file into picture and state in one pass: each line is parsed, drawn as a tile and
 * kept as text, which TileAtCell parses again on request.
 */
#include "game/world/map_loading.h"

#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/world/encounter_table.h"
#include "game/world/tile_catalogue.h"

namespace velmor {
namespace {

std::string MapFileName(const std::string& name) {
  std::string file = name;
  if (file.find('.') == std::string::npos) file += ".map";
  return "maps\\" + file;
}

}  // namespace

void LoadMap(const std::string& name) {
  // The caller's string may be a field of the state that this call replaces.
  const std::string mapName = name;
  // LoadEncounterSettings leaves the rate alone for a map without a section, so without this reset
  // the previous map's rate would carry over.
  state.encounterRate = -1;
  if (mapName.empty()) return;
  state.currentMap = mapName;

  const FileNumber map = OpenFile(MapFileName(mapName), FileMode::Input);
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      const std::string line = ReadLine(map);
      const int tile = SlotNumber(ParseNumber(line));
      DrawImage(static_cast<Number>(kTileSide * c), static_cast<Number>(kTileSide * r),
                TileImageName(tile));
      // Slots count from 1: row 2, column 3 is position 43 and slot 44, hence the + 1 in
      // TileAtCell.
      state.mapCells[kMapColumns * r + c + 1] = line;
    }
  }
  CloseFile(map);

  LoadEncounterSettings();
}

int TileAtCell(Number cell) {
  return SlotNumber(ParseNumber(state.mapCells[SlotNumber(cell + 1)]));
}

}  // namespace velmor
