#pragma once
// The bundled world as tests use it: a copy in a folder of the test's own
// (the game writes tile.lst into its game directory, and tests run side by
// side), and the screen that drawing its files must give.

#include <filesystem>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/temp_folder.h"

namespace velmor::test {

// A copy of the built drive C: of the bundled world, with the files'
// modification times kept (they number the tiles), in a TempFolder: removed
// again with the object.
class BundledWorldCopy {
 public:
  BundledWorldCopy();
  BundledWorldCopy(const BundledWorldCopy&) = delete;
  BundledWorldCopy& operator=(const BundledWorldCopy&) = delete;

  const std::filesystem::path& Root() const { return root_.Path(); }
  std::filesystem::path Drive() const { return root_ / "c"; }
  std::filesystem::path GameDir() const { return Drive() / "velmor"; }

 private:
  TempFolder root_{"bundled"};
};

// A .grh image file as the game would draw it: its size and pixels (no
// palette). Throws std::runtime_error, saying why, for a file the game could
// not draw.
png::IndexedImage ReadGrhImage(const std::filesystem::path& file);

// A 320x200 screen in colour 0 with the map `mapName` of `gameDir` drawn on
// it cell by cell, each cell's tile found through `tileNames` (slot n =
// tile n), as the game draws a map.
png::IndexedImage DrawnMap(const std::filesystem::path& gameDir, const std::string& mapName,
                           const std::vector<std::string>& tileNames);

// Draws the 16x16 sprite file at (x, y), leaving colour-255 pixels alone.
void DrawSpriteFile(png::IndexedImage& screen, const std::filesystem::path& file, int x, int y);

// Pixels that differ between two screens, below pixel row `fromRow`, as a
// short description; empty when they agree.
std::string ScreenDifference(const png::IndexedImage& actual, const png::IndexedImage& expected,
                             int fromRow);

}  // namespace velmor::test
