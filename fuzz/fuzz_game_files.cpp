// One data file of a valid small world replaced by any bytes, then read by
// the procedure that reads it: maps, portals, encounters, dialogue, palette,
// pass overrides and blocking marks.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "game/graphics/palette_file.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "game/shell/pass_override.h"
#include "game/ui/dialogue_box.h"
#include "game/world/encounter_table.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"

namespace {

using namespace velmor;

// Read switches on the index into this list, so the order here and the case numbers there must
// change together, as must the upper bound 6 of the draw below. Each name must also be a key of
// the base world's text files, because BaseFile throws for a name it doesn't hold.
const char* const kFiles[] = {"maps/frst1.map", "portal.dat", "rndbattl.dat", "speech.dat",
                              "colors.pal",     "walk.dat",   "boundary.lst"};

void Read(int which, FuzzedDataProvider& input) {
  switch (which) {
    case 0:
      LoadMap("frst1");
      break;
    case 1:
      // StartOnDrive has reset the game state, so a case that depends on the current map has to
      // name it itself.
      state.currentMap = "frst1";
      LoadPortals();
      state.heroRow = static_cast<Number>(input.ConsumeIntegralInRange(-1, 12));
      state.heroCol = static_cast<Number>(input.ConsumeIntegralInRange(-1, 20));
      state.facing = static_cast<Number>(input.ConsumeIntegralInRange(0, 5));
      CheckPortals();
      break;
    case 2:
      state.currentMap = "frst1";
      LoadEncounterSettings();
      break;
    case 3:
      state.currentMap = "frst1";
      // The base speech.dat has a section "Label" and none called "Other", so bytes close to the
      // valid file reach both the found and the missing label.
      ShowDialogue(input.ConsumeBool() ? "Label" : "Other");
      break;
    case 4:
      LoadPalette();
      break;
    case 5:
      LoadPassOverrides();
      state.currentMap = "frst1";
      CheckPassOverride();
      break;
    case 6:
      LoadTileCatalogue();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser writes the world once per process; later inputs rely on the file being
  // put back at the end.
  static const bool written = (fuzz::WriteBaseWorld(), true);
  (void)written;
  FuzzedDataProvider input(data, size);
  const int which = input.ConsumeIntegralInRange(0, 6);
  const std::string bytes = input.ConsumeRandomLengthString(4096);
  fuzz::FuzzFrontend frontend;
  // Once the input is used up, ConsumeBytesAsString gives an empty string, so there are eight
  // entries even for a short input.
  for (int k = 0; k < 8; ++k) frontend.keys.push_back(input.ConsumeBytesAsString(1));
  fuzz::StartOnDrive(frontend);
  SetGraphicsMode();
  fuzz::WriteGameFile(kFiles[which], bytes);
  fuzz::RunGuarded([&] { Read(which, input); });
  // Without this the next input, which may replace another file, would run on a world with two
  // altered files.
  fuzz::WriteGameFile(kFiles[which], fuzz::BaseFile(kFiles[which]));
  return 0;
}
