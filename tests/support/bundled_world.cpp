/*
 * Copies the built world into a test's own folder and works out, from the world's own files, the
 * picture that a map and its sprites should give. DrawnMap starts a 320x200 screen from a map file
 * and its tile files, DrawSpriteFile then lays sprites over it, and ScreenDifference compares the
 * result with a real screen. File names are matched without regard to case, and unreadable or
 * missing files throw, so a broken world is not mistaken for a wrong picture.
 */
#include "tests/support/bundled_world.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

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

// Low byte first: the bytes 80 00 (hex) give 128. A position past the end throws from at().
int Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1))
                                                        << 8;
}

// A tile file found without regard to letter case, as the game finds it.
fs::path FindFile(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(folder)) {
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
      fs::copy_file(entry.path(), target);
      // The copy gets a fresh time of its own, so the source's time is put on it afterwards.
      fs::last_write_time(target, fs::last_write_time(entry.path()));
    }
  }
}

}  // namespace

BundledWorldCopy::BundledWorldCopy() { CopyKeepingTimes(VELMOR_BUNDLED_DRIVE, Drive()); }

png::IndexedImage DrawnMap(const fs::path& gameDir, const std::string& mapName,
                           const std::vector<std::string>& tileNames) {
  png::IndexedImage screen;
  screen.width = 320;
  screen.height = 200;
  screen.pixels.assign(320 * 200, 0);
  std::istringstream map(ReadBytes(FindFile(gameDir / "maps", mapName + ".map")));
  // 240 cells are 12 rows of 20, one map line each, read left to right and top to bottom.
  for (int cell = 0; cell < 240; ++cell) {
    std::string line;
    std::getline(map, line);
    const int tile = static_cast<int>(ParseNumber(line));
    const std::string image = ReadBytes(FindFile(gameDir / "tiles", tileNames.at(tile)));
    // The header holds the width in bits, at 8 per pixel: 128 means 16 pixels. The height at byte
    // 9 is in pixels already.
    const int width = Word(image, 7) / 8, height = Word(image, 9);
    // Cell 25 is column 5 of row 1, so its corner is at (80, 16).
    const int left = cell % 20 * 16, top = cell / 20 * 16;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Pixels start at byte 11, after the header, one byte each in rows of `width`.
        screen.pixels[static_cast<std::size_t>((top + y) * 320 + left + x)] =
            static_cast<std::uint8_t>(image.at(static_cast<std::size_t>(11 + y * width + x)));
      }
    }
  }
  return screen;
}

void DrawSpriteFile(png::IndexedImage& screen, const fs::path& file, int x, int y) {
  const std::string sprite = ReadBytes(file);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const auto colour =
          static_cast<std::uint8_t>(sprite.at(static_cast<std::size_t>(11 + 16 * r + c)));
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
      // The position is kept for the first mismatch alone; later ones just raise the count.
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
