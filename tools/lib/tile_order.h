#pragma once
// The order of a built world's tiles. The game numbers its tiles by their
// files' dates (the oldest is tile 1), and a copy that does not keep dates
// (git, a plain cp, many archivers) scrambles the numbering and with it
// every map. So the builder dates the tiles in the order of tiles.txt and
// also writes that order down in the game directory, as tileord.txt, which
// the game never reads: the checker compares the dates with it, and
// `velmor-build-world --fix-dates` puts the dates back from it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor::tools {

// The file in the game directory: one tile file name a line, tile 1 first,
// after comment lines starting with '#'.
inline constexpr const char* kTileOrderFile = "tileord.txt";

// The first tile's modification time; tile n is 2 s younger than tile n - 1,
// the finest step a DOS directory records, so the game's date-ordered
// listing numbers the tiles the same way on every machine.
inline constexpr long long kFirstTileTime = 644241600;  // 1990-06-01 12:00:00 UTC
inline constexpr long long kTileTimeStep = 2;

// tileord.txt for the tile files `files`, tile 1 first.
std::string TileOrderText(const std::vector<std::string>& files);

// One tile of tileord.txt: its file and the line that names it.
struct TileOrderEntry {
  std::string file;
  int line = 0;
};

// The tiles tileord.txt of `gameDir` names, tile 1 first; nothing when the
// game directory has none (a world not made by the builder). Throws
// ToolError when it cannot be read or names a file twice.
std::optional<std::vector<TileOrderEntry>> ReadTileOrder(const std::filesystem::path& gameDir);

// Dates the files of `tilesFolder` in the order given, tile 1 the oldest.
// Throws ToolError naming a file that is missing or cannot take its date.
void DateTilesInOrder(const std::filesystem::path& tilesFolder,
                      const std::vector<std::string>& files);

// Puts the tiles' dates of the game directory `gameDir` (or of DRIVE/velmor)
// back in the order of its tileord.txt; returns the game directory. Throws
// ToolError when there is no tileord.txt to take the order from.
std::filesystem::path FixTileDates(const std::filesystem::path& driveOrGameDir);

}  // namespace velmor::tools
