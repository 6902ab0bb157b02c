/*
 * Builds a complete world out of plain single-colour pictures and generated text files.
 * MakeStoryWorld pours everything into a FixtureWorld but leaves the writing to the caller, so
 * that a test can still change a file. StoryMaps is the one list behind both the map files and the
 * portals, which keeps the two in step.
 */
#include "tests/support/story_world.h"

#include <cstdint>

#include "game/world/portals.h"

namespace velmor::test {
namespace {

std::string Image(int width, int height, std::uint8_t colour) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), colour);
  return GrhFile(width, height, pixels);
}

}  // namespace

const std::vector<std::string>& StoryMaps() {
  static const std::vector<std::string> maps = {"frst1", "frst2", "mud1", "mud2",   "mud3",
                                                "maze1", "maze3", "ug3",  "hdt1top"};
  return maps;
}

std::string StoryPortals() {
  std::string text = "//frst1\n";
  // Starts at 1 because entry 0 is frst1 itself. The index doubles as the portal's column, so map
  // 1, frst2, is reached from row 0, column 1; reordering StoryMaps moves the portals.
  for (std::size_t k = 1; k < StoryMaps().size(); ++k) {
    text += "0\n" + std::to_string(k) + "\n" + StoryMaps()[k] + "\nMOVETO05053\n";
  }
  text += "\\\\\n";
  for (std::size_t k = 1; k < StoryMaps().size(); ++k) {
    text += "//" + StoryMaps()[k] + "\n11\n0\nfrst1\nMOVETO06093\n\\\\\n";
  }
  return text;
}

std::string StorySpeech() {
  static const char* const labels[] = {
      "NotProgrammed", "ConfirmQuit", "CantPassYet", "DeadGuysBook", "AguaSign", "UndergroundLake",
      "GotAxe",        "Scram1",      "Scram2",      "Scram3",       "Scram4",   "CHOP"};
  std::string text;
  for (const char* label : labels) {
    text += std::string("//") + label + "\nA line of " + label + ".\nAnother line.\n///\n";
  }
  return text;
}

std::string MoveToFacing(const StoryPlace& place, int facing) {
  int row = place.row;
  int column = place.column;
  // The hero stands on the side opposite to his gaze: to face up he must be one row below. For a
  // place at row 5, column 3 and facing 1 he stands at row 6, column 3, and the digits are
  // "06031".
  if (facing == 1) row += 1;
  if (facing == 2) column -= 1;
  if (facing == 3) row -= 1;
  if (facing == 4) column += 1;
  auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::string(kMoveTo) + twoDigits(row) + twoDigits(column) + std::to_string(facing);
}

void MakeStoryWorld(FixtureWorld& world) {
  for (int n = 1; n <= kStoryTiles; ++n) {
    // Characters run from '!' for tile 1 to 'd' for tile 68, and colours from 17 to 84, clear of
    // the colours 7 to 10 and 15 used for the art below.
    world.Tile("t" + std::to_string(n) + ".grh", static_cast<char>('!' + n - 1),
               static_cast<std::uint8_t>(16 + n));
  }
  for (const std::string& map : StoryMaps()) world.Map(map, FixtureWorld::FilledRows('!'));
  world.Sprites();
  world.Portals(StoryPortals());
  world.File("speech.dat", StorySpeech());
  world.RawFile("diagbox.grh", Image(320, 70, 7));
  world.RawFile("menutop.grh", Image(96, 7, 8));
  world.RawFile("menumid.grh", Image(96, 7, 9));
  world.RawFile("menubtm.grh", Image(96, 7, 10));
  const std::string glyphs[] = {"space", "cursor", "I",  "t_", "e_", "m_", "s_", "E",
                                "q_",    "u_",     "i_", "p_", "S",  "a_", "v_", "L",
                                "o_",    "d_",     "Q",  "Y",  "N",  "A",  "x_"};
  for (const std::string& glyph : glyphs) {
    world.RawFile("font00/" + glyph + ".grh", Image(8, 8, 15));
  }
}

}  // namespace velmor::test
