// Any bytes as a Tiled map for velmor-tiled import: 240 tile numbers the
// catalogue can hold, turned into a map file of 240 lines, or a ToolError
// that names the file in a message of bounded size. Anything else is a
// finding.
//
// The fuzzer's inputs are short, but hostile maps are not: a byte 0x01
// followed by a character and a count k stands for that character k x 1024
// times, so that a few bytes reach values nested a hundred thousand deep or
// strings of a quarter megabyte.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/shell/game_state.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/tiled_map.h"

namespace {

constexpr char kRepeat = '\x01';
constexpr std::size_t kRepeatUnit = 1024;
// The longest refusal: the file's name, a sentence, and values quoted
// only in part.
constexpr std::size_t kLongestMessage = 600;

std::string Expanded(std::string_view input) {
  std::string text;
  for (std::size_t at = 0; at < input.size(); ++at) {
    if (input[at] == kRepeat && at + 2 < input.size()) {
      text.append(static_cast<unsigned char>(input[at + 2]) * kRepeatUnit, input[at + 1]);
      at += 2;
    } else {
      text += input[at];
    }
  }
  return text;
}

void ReadMap(std::string_view text) {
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
    for (const std::string& warning : map.warnings) {
      if (warning.size() > kLongestMessage) std::abort();
    }
  } catch (const velmor::tools::ToolError& error) {
    const std::string_view message(error.what());
    if (message.substr(0, 11) != "input.tmj: ") std::abort();
    if (message.size() > kLongestMessage) std::abort();
  }
  (void)velmor::tools::TilesetTileCount(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ReadMap(input);
  if (input.find(kRepeat) != std::string_view::npos) ReadMap(Expanded(input));
  return 0;
}
