// Colour 255 in a tile. It is the sprites' transparent colour, but the game
// draws a tile whole, so a tile shows it as the loud colour 255 of
// colors.pal wherever it stands.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "input/plain_file.h"
#include "tools/check/check_context.h"

namespace velmor::tools {
namespace {

constexpr std::size_t kGrhPixelsStart = 11;  // the header and the size fields
constexpr unsigned char kTransparent = 255;

}  // namespace

void CheckTileColours(CheckContext& context) {
  if (!context.catalogueLoaded) return;
  std::optional<std::filesystem::path> folder;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(context.gameDir, error)) {
    if (entry.is_directory(error) && LowerCase(entry.path().filename().string()) == "tiles") {
      folder = entry.path();
    }
  }
  if (!folder) return;
  for (int n = 1; n <= static_cast<int>(state.tileCount); ++n) {
    const std::string& name = state.tileNames[n];
    const auto file = LinuxFileIn(*folder, LowerCase(name));
    if (!file) continue;
    std::string bytes;
    try {
      bytes = input::ReadPlainFile(*file);
    } catch (const input::PlainFileError&) {
      continue;  // not in the game's catalogue either
    }
    if (bytes.size() <= kGrhPixelsStart) continue;
    std::size_t count = 0;
    for (std::size_t at = kGrhPixelsStart; at < bytes.size(); ++at) {
      if (static_cast<unsigned char>(bytes[at]) == kTransparent) ++count;
    }
    if (count == 0) continue;
    context.findings.Warning(
        "tiles\\" + name, 0,
        "tile " + std::to_string(n) + " has " + std::to_string(count) +
            (count == 1 ? " pixel" : " pixels") +
            " of colour 255, the sprites' transparent colour; a tile is drawn whole, so they "
            "show as colour 255 of colors.pal");
  }
}

}  // namespace velmor::tools
