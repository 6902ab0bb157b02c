/*
 * Computes from the world's files the screen a test expects and reports where an actual one
 * departs from it. DrawnMap looks up the map and each cell's tile in a game folder, such as that
 * of a BundledWorldCopy, and composes a 320x200 screen; DrawSpriteFile can lay sprites over it
 * before ScreenDifference compares. A file that cannot be found or opened ends in
 * std::runtime_error, so it does not pass for a drawing difference.
 */
#include "tests/support/bundled_world.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "game/graphics/grh_format.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tile file found without regard to letter case, as the game finds it.
fs::path FindFile(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Directory order is unspecified, so of two names that differ only in case either may be
    // returned.
    if (UpperCase(entry.path().filename().string()) == UpperCase(name)) return entry.path();
  }
  throw std::runtime_error("no file " + name + " in " + folder.string());
}

void CopyKeepingTimes(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    // A file a program started on the bundled drive itself is writing at
    // this moment (under a temporary name, then renamed): no part of the world.
    if (entry.path().filename().string().starts_with(".velmor-")) continue;
    if (entry.is_directory()) {
      CopyKeepingTimes(entry.path(), target);
    } else {
      // copy_file throws when the target exists, so the destination has to start without these
      // files. The time is set after the copy, since writing the content stamps the new file with
      // the present.
      fs::copy_file(entry.path(), target);
      fs::last_write_time(target, fs::last_write_time(entry.path()));
    }
  }
}

}  // namespace

png::IndexedImage ReadGrhImage(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  const grh::Image read =
      grh::ReadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (read.fault != grh::Fault::None) {
    throw std::runtime_error(file.string() + " " + std::string(grh::FaultText(read.fault)));
  }
  png::IndexedImage image;
  image.width = read.size.width;
  image.height = read.size.height;
  image.pixels.assign(read.pixels.begin(), read.pixels.end());
  return image;
}

// root_ is built before this body runs, so Drive() already names a path inside the temporary
// folder.
BundledWorldCopy::BundledWorldCopy() { CopyKeepingTimes(VELMOR_BUNDLED_DRIVE, Drive()); }

png::IndexedImage DrawnMap(const fs::path& gameDir, const std::string& mapName,
                           const std::vector<std::string>& tileNames) {
  png::IndexedImage screen;
  screen.width = 320;
  screen.height = 200;
  screen.pixels.assign(320 * 200, 0);
  std::istringstream map(ReadBytes(FindFile(gameDir / "maps", mapName + ".map")));
  for (int cell = 0; cell < 240; ++cell) {
    std::string line;
    std::getline(map, line);
    const int tile = static_cast<int>(ParseNumber(line));
    // at() turns a tile number outside the list, a negative one included, into std::out_of_range.
    const png::IndexedImage image = ReadGrhImage(FindFile(gameDir / "tiles", tileNames.at(tile)));
    // Cells run row by row, 20 to a row: cell 47 is column 7 of row 2, so left = 112 and top = 32.
    const int left = cell % 20 * 16, top = cell / 20 * 16;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        screen.pixels[static_cast<std::size_t>((top + y) * 320 + left + x)] =
            image.pixels[static_cast<std::size_t>(y * image.width + x)];
      }
    }
  }
  return screen;
}

// The whole square must lie on the screen (x 0 to 304, y 0 to 184), because the writes are not
// range-checked.
void DrawSpriteFile(png::IndexedImage& screen, const fs::path& file, int x, int y) {
  const std::string sprite = ReadBytes(file);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // The cast makes byte 255 compare equal to 255 even where char is signed. at() throws for a
      // file too short to hold all 256 pixels.
      const auto colour = static_cast<std::uint8_t>(
          sprite.at(grh::kFirstPixelAt + static_cast<std::size_t>(16 * r + c)));
      if (colour != 255) screen.pixels[static_cast<std::size_t>((y + r) * 320 + x + c)] = colour;
    }
  }
}

std::string ScreenDifference(const png::IndexedImage& actual, const png::IndexedImage& expected,
                             int fromRow) {
  int count = 0;
  std::ostringstream first;
  for (int y = fromRow; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 320 + x);
      if (actual.pixels.at(at) == expected.pixels.at(at)) continue;
      // Only the first difference in reading order is described, while the count goes on: "2
      // pixels differ; first at (5, 9): 0 instead of 7".
      if (count++ == 0) {
        first << "first at (" << x << ", " << y << "): " << int(actual.pixels[at]) << " instead of "
              << int(expected.pixels[at]);
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ; " + first.str();
}

}  // namespace velmor::test
