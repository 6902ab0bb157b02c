// Text saved with LF line ends, as every Linux editor writes it. The game
// ends a line only at CR LF, so such a file reads as one long line and the
// checks that follow would see only what that does ("no section //frst1",
// "tile number Inf"); the cause is said first, once per file.

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "game/shell/text_reading.h"
#include "input/plain_file.h"
#include "tools/check/check_context.h"

namespace velmor::tools {
namespace {

struct TextFile {
  const char* name;
  bool stops;           // an error: the game stops; else a warning
  const char* becomes;  // what the game then does
};

constexpr std::array<TextFile, 8> kTextFiles = {{
    {"portal.dat", true, "it finds no map's section and stops"},
    {"speech.dat", true, "it finds no dialogue section and stops at the first box"},
    {"colors.pal", true, "its numbers run together and it reads past the end of the file"},
    {"rndbattl.dat", false, "it finds no section header, so no encounter ever fires"},
    {"walk.dat", false, "its fields run together, so the pass overrides name wrong cells"},
    {"boundary.lst", false, "its marks run together, so tiles block or pass wrongly"},
    {"tileord.txt", false, "the tile order it holds cannot be compared"},
    {"maps", true, "the map is a single line and the game stops loading it"},
}};

// The game's line (1-based) on which the first LF without a CR stands, or
// 0 when there is none.
int FirstBareLineFeed(const std::string& bytes) {
  int line = 1;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\n') continue;
    if (at == 0 || bytes[at - 1] != '\r') return line;
    ++line;
  }
  return 0;
}

void CheckFile(CheckContext& context, const std::filesystem::path& linuxFile,
               const std::string& shown, const TextFile& kind) {
  // What is no plain file the game cannot read either; the checks of the
  // game's own reading name it.
  std::string bytes;
  try {
    bytes = input::ReadPlainFile(linuxFile);
  } catch (const input::PlainFileError&) {
    return;
  }
  // DOS editors end a file with a Ctrl-Z; one with text after it ends the
  // file early for every read of the game.
  const std::size_t ctrlZ = bytes.find(static_cast<char>(kCtrlZ));
  if (ctrlZ != std::string::npos &&
      bytes.find_first_not_of(std::string("\r\n") + static_cast<char>(kCtrlZ), ctrlZ) !=
          std::string::npos) {
    const int at = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + ctrlZ, '\n'));
    const std::string message =
        "a Ctrl-Z character (26), which ends a DOS text file for every read: the game never "
        "reads what follows it";
    if (kind.stops) {
      context.findings.Error(shown, at, message);
    } else {
      context.findings.Warning(shown, at, message);
    }
  }
  const int line = FirstBareLineFeed(bytes);
  if (line == 0) return;
  const std::string message =
      "the line ends in LF alone, as Linux editors save text; the game ends a line only at "
      "CR LF, so " +
      std::string(kind.becomes) + ". Save the file with CR LF line ends";
  if (kind.stops) {
    context.findings.Error(shown, line, message);
  } else {
    context.findings.Warning(shown, line, message);
  }
}

}  // namespace

void CheckLineEnds(CheckContext& context) {
  for (const TextFile& kind : kTextFiles) {
    if (std::string(kind.name) != "maps") {
      if (const auto linuxFile = LinuxFileIn(context.gameDir, kind.name)) {
        CheckFile(context, *linuxFile, kind.name, kind);
      }
      continue;
    }
    const auto folder = std::filesystem::is_directory(context.gameDir / "maps")
                            ? std::optional(context.gameDir / "maps")
                            : std::nullopt;
    if (!folder) continue;
    std::error_code error;
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
      if (entry.is_regular_file(error) && entry.path().extension() == ".map") {
        maps.push_back(entry.path());
      }
    }
    std::sort(maps.begin(), maps.end());
    for (const auto& map : maps) {
      CheckFile(context, map, "maps/" + map.filename().string(), kind);
    }
  }
}

}  // namespace velmor::tools
