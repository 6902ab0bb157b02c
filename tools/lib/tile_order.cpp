/*
 * Keeps the numbering of the tiles as a text list and turns such a list back into file dates.
 * TileOrderText writes the list, ReadTileOrder parses it, and DateTilesInOrder gives each file a
 * time by its place. FixTileDates joins the last two for a game directory.
 */
#include "tools/lib/tile_order.h"

#include <chrono>
#include <set>
#include <system_error>

#include "game/shell/letter_case.h"
#include "input/plain_file.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/folder_entry.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

// The entry of `folder` named `name` in any letter case; `folder / name`
// when there is none, for the message.
fs::path FileIn(const fs::path& folder, const std::string& name) {
  return LinuxFileIn(folder, name).value_or(folder / name);
}

}  // namespace

std::string TileOrderText(const std::vector<std::string>& files) {
  std::string text =
      "# The tiles in number order, as velmor-build-world dated them. The game numbers\n"
      "# its tiles by their files' dates; after a copy that lost them (git, cp),\n"
      "# velmor-build-world --fix-dates puts them back. The game never reads this file.\n";
  for (const std::string& file : files) text += file + "\n";
  return ToCrLf(text);
}

std::optional<std::vector<TileOrderEntry>> ReadTileOrder(const fs::path& gameDir) {
  const fs::path file = FileIn(gameDir, kTileOrderFile);
  std::error_code error;
  if (!fs::exists(file, error)) return std::nullopt;
  std::vector<TileOrderEntry> files;
  std::set<std::string> seen;
  const std::vector<std::string> lines = SplitLines(input::ReadPlainFile(file));
  for (std::size_t at = 0; at < lines.size(); ++at) {
    // Trailing spaces go before the tests below, so a line of spaces counts as empty and a name
    // with a space after it is still recognised as a repeat.
    std::string name = lines[at];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name[0] == '#') continue;
    // Names are compared in lower case because files are looked up in any letter case: GRASS.GRH
    // and grass.grh would be one file with two places in the order.
    if (!seen.insert(LowerCase(name)).second) {
      throw ToolError(file.string() + ":" + std::to_string(at + 1) + ": " + name +
                      " is named twice; the tile order is lost, build the world again");
    }
    files.push_back({name, static_cast<int>(at) + 1});
  }
  return files;
}

void DateTilesInOrder(const fs::path& tilesFolder, const std::vector<std::string>& files) {
  for (std::size_t n = 0; n < files.size(); ++n) {
    const fs::path file = FileIn(tilesFolder, files[n]);
    // n counts from 0, so the third file gets kFirstTileTime + 4 seconds.
    const std::chrono::sys_seconds time{
        std::chrono::seconds{kFirstTileTime + kTileTimeStep * static_cast<long long>(n)}};
    std::error_code error;
    // The file clock may have another epoch than the system clock, hence the conversion. A failure
    // stops the loop, and the files before it keep their new dates.
    fs::last_write_time(file, std::chrono::file_clock::from_sys(time), error);
    if (error) throw ToolError(file.string() + ": cannot set its date: " + error.message());
  }
}

fs::path FixTileDates(const fs::path& driveOrGameDir) {
  const fs::path gameDir = LinuxFolderIn(driveOrGameDir, "velmor").value_or(driveOrGameDir);
  const std::optional<std::vector<TileOrderEntry>> order = ReadTileOrder(gameDir);
  if (!order) {
    throw ToolError((gameDir / kTileOrderFile).string() +
                    ": missing, so the tile order is not known; build the world again from its "
                    "sources");
  }
  std::vector<std::string> files;
  for (const TileOrderEntry& entry : *order) files.push_back(entry.file);
  DateTilesInOrder(LinuxFolderIn(gameDir, "tiles").value_or(gameDir / "tiles"), files);
  return gameDir;
}

}  // namespace velmor::tools
