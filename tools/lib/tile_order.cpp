#include "tools/lib/tile_order.h"

#include <cctype>
#include <chrono>
#include <set>
#include <system_error>

#include "input/plain_file.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The entry of `folder` named `name` in any letter case, as the game's
// drive finds it; `folder / name` when there is none.
fs::path EntryIn(const fs::path& folder, const std::string& name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return folder / name;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (Lower(entry.path().filename().string()) == Lower(name)) return entry.path();
  }
  return folder / name;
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
  const fs::path file = EntryIn(gameDir, kTileOrderFile);
  std::error_code error;
  if (!fs::exists(file, error)) return std::nullopt;
  std::vector<TileOrderEntry> files;
  std::set<std::string> seen;
  const std::vector<std::string> lines = SplitLines(input::ReadPlainFile(file));
  for (std::size_t at = 0; at < lines.size(); ++at) {
    std::string name = lines[at];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name[0] == '#') continue;
    if (!seen.insert(Lower(name)).second) {
      throw ToolError(file.string() + ":" + std::to_string(at + 1) + ": " + name +
                      " is named twice; the tile order is lost, build the world again");
    }
    files.push_back({name, static_cast<int>(at) + 1});
  }
  return files;
}

void DateTilesInOrder(const fs::path& tilesFolder, const std::vector<std::string>& files) {
  for (std::size_t n = 0; n < files.size(); ++n) {
    const fs::path file = EntryIn(tilesFolder, files[n]);
    const std::chrono::sys_seconds time{
        std::chrono::seconds{kFirstTileTime + kTileTimeStep * static_cast<long long>(n)}};
    std::error_code error;
    fs::last_write_time(file, std::chrono::file_clock::from_sys(time), error);
    if (error) throw ToolError(file.string() + ": cannot set its date: " + error.message());
  }
}

fs::path FixTileDates(const fs::path& driveOrGameDir) {
  std::error_code error;
  fs::path gameDir = EntryIn(driveOrGameDir, "velmor");
  if (!fs::is_directory(gameDir, error)) gameDir = driveOrGameDir;
  const std::optional<std::vector<TileOrderEntry>> order = ReadTileOrder(gameDir);
  if (!order) {
    throw ToolError((gameDir / kTileOrderFile).string() +
                    ": missing, so the tile order is not known; build the world again from its "
                    "sources");
  }
  std::vector<std::string> files;
  for (const TileOrderEntry& entry : *order) files.push_back(entry.file);
  DateTilesInOrder(EntryIn(gameDir, "tiles"), files);
  return gameDir;
}

}  // namespace velmor::tools
