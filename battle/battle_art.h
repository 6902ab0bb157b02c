#pragma once
// The world's pictures for a fight, read from the game directory through
// the machine's drive C: (so a name cannot leave the drive). A picture that
// is missing or is no .grh image is simply absent: the fight is drawn
// without it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::battle {

inline constexpr std::uint8_t kSeeThrough = 255;

// The folder of the game directory that holds the pictures of a fight of
// its own: backdrops, monsters, digits.
inline constexpr std::string_view kBattleFolder = "battle";

// The file in that folder of the picture named `name` (a map, a region, a
// monster's code): the name in small letters and ".grh", "GB" -> "gb.grh".
std::string BattlePictureFile(std::string_view name);
// Its DOS name from the game directory: "battle\gb.grh".
std::string BattlePicture(std::string_view name);

// A map's region, whose backdrop serves every map of it that has none of
// its own: the map's name without its trailing digits ("frst2" -> "frst").
std::string BackdropRegion(std::string_view map);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

// A .grh file's bytes as a picture, or nothing when they are no image the
// fight draws: a file the game could not draw, one whose type byte is not
// 0xFD, whose width is not whole pixels or that has no pixels.
std::optional<Picture> ParseGrh(std::span<const std::uint8_t> bytes);

// Reads `name` (a DOS name relative to the game directory).
std::optional<Picture> LoadPicture(std::string_view name);

// Draws `picture` with its top-left corner at (x, y), each pixel as a
// square of `scale`; pixels of colour `seeThrough` (-1: none) are left out.
void DrawPicture(const Picture& picture, int x, int y, int scale, int seeThrough);

}  // namespace velmor::battle
