#pragma once
// Turns the world's sources into the game directory.
//
//   SOURCE_DIR/tiles.txt          tile catalogue in number order
//   SOURCE_DIR/art/palette.png    the world's 256 colours (every art PNG shares them)
//   SOURCE_DIR/art/*.png          tile art, 16x16, never colour 255
//   SOURCE_DIR/art/chars/*.png    sprites, 16x16, colour 255 transparent
//   SOURCE_DIR/art/font00/*.png   menu glyphs (A, a_, space, comma, ...)
//   SOURCE_DIR/art/ui/*.png       menutop, menumid, menubtm, diagbox
//   SOURCE_DIR/art/battle/*.png   the battle program's pictures (battle\NAME.grh)
//   SOURCE_DIR/maps/NAME.txt      12 lines of 20 tile symbols, or
//   SOURCE_DIR/maps/NAME.tmj      the map drawn in Tiled (velmor-tiled export)
//   SOURCE_DIR/portal.dat, rndbattl.dat, walk.dat, [speech.dat], [battle.exe]
//
// become DRIVE_DIR/velmor with tiles\*.grh, tiles\chars\*.grh, font00\*.grh,
// menutop.grh, menumid.grh, menubtm.grh, diagbox.grh, boundary.lst,
// maps\NAME.map, colors.pal, the .dat files (text with CR LF line ends),
// battle.exe (the sources' own, or else the bundled battle program) and
// tileord.txt, the tile order the tiles' dates give (tools/lib/tile_order.h).

#include <filesystem>
#include <optional>

namespace velmor::tools {

enum class BuildMode {
  // The new game directory takes the old one's place whole.
  Replace,
  // Only the files whose bytes or dates changed are replaced, one by one,
  // and files no longer built are removed: for a game that runs on it.
  UpdateChanged,
};

// Builds the whole game directory afresh beside the old one and then puts it
// in the old one's place (or updates it, see BuildMode), so nothing of an
// earlier build survives. Throws ToolError naming the source at fault, and
// leaves the last good game directory as it was. `battleProgram` is placed
// as battle.exe unless the sources hold one of their own. Returns how many
// files of the game directory it wrote or removed.
int BuildWorld(const std::filesystem::path& sourceDir, const std::filesystem::path& driveDir,
               const std::optional<std::filesystem::path>& battleProgram,
               BuildMode mode = BuildMode::Replace);

}  // namespace velmor::tools
