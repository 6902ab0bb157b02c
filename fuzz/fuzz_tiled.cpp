// Any bytes as a Tiled map for velmor-tiled import: 240 tile numbers the
// catalogue can hold, turned into a map file of 240 lines, or a ToolError
// that names the file. Anything else is a finding.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/shell/game_state.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const velmor::tools::ImportedMap map = velmor::tools::ReadTiledMap(text, "input.tmj");
    if (map.tileNumbers.size() != static_cast<std::size_t>(velmor::tools::kMapCells)) std::abort();
    for (const int tile : map.tileNumbers) {
      if (tile < 0 || tile > velmor::kMaxTiles) std::abort();
    }
    const std::string file = velmor::tools::MapFileText(map.tileNumbers);
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2)) {
      ++lines;
    }
    if (lines != static_cast<std::size_t>(velmor::tools::kMapCells)) std::abort();
  } catch (const velmor::tools::ToolError& error) {
    if (std::string_view(error.what()).substr(0, 11) != "input.tmj: ") std::abort();
  }
  return 0;
}
