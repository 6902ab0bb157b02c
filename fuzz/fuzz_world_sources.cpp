// Any bytes as a world's text sources for velmor-build-world: the tile list
// (tiles.txt), a map of frst1 as a grid of symbols (maps/frst1.txt) or as a
// Tiled map (maps/frst1.tmj), the tileset beside it and world.txt. Parts are
// separated by a NUL byte: tiles.txt, then the map, then world.txt. Each
// reader either gives what the builder relies on (tiles numbered 1, 2, 3
// ... with one symbol and one DOS file name each; 240 cells of listed
// tiles) or a ToolError that names the source in a message of bounded size.
// Anything else is a finding.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/game_state.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"
#include "tools/lib/world_facts.h"
#include "tools/lib/world_sources.h"
#include "tools/tiled/tiled_map.h"

namespace {

constexpr std::size_t kLongestMessage = 600;

void CheckRefusal(const velmor::tools::ToolError& error, std::string_view source) {
  const std::string_view message(error.what());
  if (message.substr(0, source.size()) != source) std::abort();
  if (message.size() > kLongestMessage) std::abort();
}

// tiles.txt, the map and world.txt; a part the input does not reach is empty.
std::array<std::string_view, 3> Parts(std::string_view input) {
  std::array<std::string_view, 3> parts;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos) {
      parts[i] = input;
      return parts;
    }
    parts[i] = input.substr(0, end);
    input.remove_prefix(end + 1);
  }
  parts[2] = input;
  return parts;
}

// The tile list: tiles numbered 1, 2, 3 ..., each symbol and file once.
std::map<char, int> ReadTileList(std::string_view text) {
  std::map<char, int> bySymbol;
  try {
    const auto tiles = velmor::tools::ParseTileList(text, "tiles.txt");
    std::set<std::string> files;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const velmor::tools::TileSource& tile = tiles[i];
      if (tile.number != static_cast<int>(i) + 1) std::abort();
      if (!velmor::tools::IsDosName(tile.file) || !files.insert(tile.file).second) std::abort();
      if (!bySymbol.emplace(tile.symbol, tile.number).second) std::abort();
      if (tile.blocks != 0 && tile.blocks != 1) std::abort();
    }
  } catch (const velmor::tools::ToolError& error) {
    CheckRefusal(error, "tiles.txt");
  }
  return bySymbol;
}

void ReadMap(std::string_view text, const std::map<char, int>& bySymbol) {
  if (!bySymbol.empty()) {
    try {
      const std::vector<int> cells = velmor::tools::ParseMapGrid(text, bySymbol, "frst1.txt");
      if (cells.size() != static_cast<std::size_t>(velmor::tools::kMapCells)) std::abort();
      for (const int tile : cells) {
        if (tile < 1 || tile > static_cast<int>(bySymbol.size())) std::abort();
      }
    } catch (const velmor::tools::ToolError& error) {
      CheckRefusal(error, "frst1.txt");
    }
  }
  try {
    const velmor::tools::ImportedMap map = velmor::tools::ReadTiledMap(text, "frst1.tmj");
    if (map.tileNumbers.size() != static_cast<std::size_t>(velmor::tools::kMapCells)) std::abort();
    for (const int tile : map.tileNumbers) {
      if (tile < 0 || tile > velmor::kMaxTiles) std::abort();
    }
  } catch (const velmor::tools::ToolError& error) {
    CheckRefusal(error, "frst1.tmj");
  }
  if (const auto files = velmor::tools::TilesetTileFiles(text)) {
    if (files->empty() || files->size() > static_cast<std::size_t>(velmor::kMaxTiles)) {
      std::abort();
    }
    if (!velmor::tools::KeepsEveryTileNumber(*files, *files)) std::abort();
  }
}

void ReadWorldFacts(std::string_view text) {
  const velmor::tools::WorldFacts facts = velmor::tools::ParseWorldFacts(std::string(text));
  const std::size_t lines = velmor::tools::SplitLines(text).size();
  if (facts.unknownLine < 0 || static_cast<std::size_t>(facts.unknownLine) > lines) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::array<std::string_view, 3> parts = Parts(input);
  ReadMap(parts[1], ReadTileList(parts[0]));
  ReadWorldFacts(parts[2]);
  return 0;
}
