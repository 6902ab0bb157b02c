/*
 * Names, loads and draws the pictures of a battle. LoadPicture reads a .grh file through the
 * host's file calls and gives the bytes to ParseGrh, which checks every size before copying pixels
 * for DrawPicture to plot. A file that is missing, unreadable or malformed gives no picture rather
 * than an error.
 */
#include "battle/battle_art.h"

#include <array>

#include "game/host/host.h"
#include "game/shell/letter_case.h"

namespace velmor::battle {
namespace {

constexpr std::size_t kHeaderBytes = 7;
constexpr std::size_t kLargestFile = kHeaderBytes + 4 + 320 * 200;

// Low byte first: 0x40, 0x01 gives 320. The caller makes sure that at + 1 lies inside the bytes.
int Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

}  // namespace

std::string BattlePictureFile(std::string_view name) {
  std::string file(name);
  for (char& c : file) c = LowerCaseLetter(c);
  return file + ".grh";
}

std::string BattlePicture(std::string_view name) {
  return std::string(kBattleFolder) + "\\" + BattlePictureFile(name);
}

// Only digits at the end go: "town12" gives "town", and a name of digits alone gives an empty one.
std::string BackdropRegion(std::string_view map) {
  while (!map.empty() && map.back() >= '0' && map.back() <= '9') map.remove_suffix(1);
  return std::string(map);
}

// Byte 0 is 0xFD, bytes 5 and 6 hold the payload size, and the payload is width in bits, height,
// then one byte per pixel, row by row. A 32 by 32 picture has a width word of 256 and needs a
// payload of at least 4 + 1024 bytes.
std::optional<Picture> ParseGrh(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kHeaderBytes + 4 || bytes[0] != 0xFD) return std::nullopt;
  const std::size_t payload = static_cast<std::size_t>(Word(bytes, 5));
  if (bytes.size() < kHeaderBytes + payload || payload < 4) return std::nullopt;
  Picture picture;
  const int widthBits = Word(bytes, kHeaderBytes);
  picture.width = widthBits / 8;
  picture.height = Word(bytes, kHeaderBytes + 2);
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  if (widthBits % 8 != 0 || count == 0 || 4 + count > payload) return std::nullopt;
  const auto first = bytes.begin() + static_cast<long>(kHeaderBytes + 4);
  picture.pixels.assign(first, first + static_cast<long>(count));
  return picture;
}

std::optional<Picture> LoadPicture(std::string_view name) {
  std::vector<std::uint8_t> bytes(kLargestFile);
  try {
    // Binary: a missing file reads as empty and is not created.
    const FileNumber file = OpenFile(name, FileMode::Binary);
    // Cuts the buffer to what was read, so ParseGrh measures the file and not the buffer.
    bytes.resize(ReadBytesAt(file, 0, bytes));
    CloseFile(file);
  } catch (const HostError&) {
    return std::nullopt;  // a name the drive cannot resolve, an unreadable file
  }
  return ParseGrh(bytes);
}

// Each pixel becomes a square of scale by scale. Colours run from 0 to 255, so a seeThrough of -1
// leaves no pixel out.
void DrawPicture(const Picture& picture, int x, int y, int scale, int seeThrough) {
  for (int row = 0; row < picture.height; ++row) {
    for (int column = 0; column < picture.width; ++column) {
      const int colour = picture.pixels[static_cast<std::size_t>(row * picture.width + column)];
      if (colour == seeThrough) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          PlotPixel(x + column * scale + dx, y + row * scale + dy, colour);
        }
      }
    }
  }
}

}  // namespace velmor::battle
