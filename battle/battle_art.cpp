#include "battle/battle_art.h"

#include <array>

#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "game/shell/letter_case.h"

namespace velmor::battle {
namespace {

// A whole 320x200 screen of pixels: more than the game can draw, and more
// than any picture of a fight needs.
constexpr std::size_t kLargestFile = grh::kFirstPixelAt + 320 * 200;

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

std::optional<Picture> ParseGrh(std::span<const std::uint8_t> bytes) {
  const grh::Image image = grh::ReadImage(bytes);
  // Stricter than the game's drawing: the fight leaves out a picture that
  // does not say it is an image, has no pixels or a width of part pixels.
  if (image.fault != grh::Fault::None || image.typeByte != grh::kTypeByte ||
      image.size.widthBits % 8 != 0 || image.pixels.empty()) {
    return std::nullopt;
  }
  return Picture{image.size.width, image.size.height, {image.pixels.begin(), image.pixels.end()}};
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
