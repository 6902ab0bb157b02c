// battle.exe as a launcher: a script that hands the fight to another program
// (`exec PROGRAM "$@"`), as the installed world's battle.exe hands it to the
// installed battle program. What it names is what the game runs at every
// fight, so it must be the bundled battle program by its absolute path. A
// program named from where the world lies (`${0%/*}/...`, or any relative
// path) is whatever lies at that place: in a copy of the world put below a
// folder others can write to, a program of theirs.

#include <fstream>
#include <regex>
#include <string>
#include <system_error>

#include "tools/check/check_context.h"
#include "tools/lib/bundled_battle.h"

namespace velmor::tools {
namespace {

constexpr const char* kBattle = "battle.exe";
// Longer than any launcher; a script this long is a battle program of the
// world's own.
constexpr std::streamsize kLongestLauncher = 4096;
constexpr const char* kFromTheWorld = "${0%/*}/";

// The program of the script's `exec PROGRAM "$@"` line, its quotes taken
// off; nothing when the file is no such script.
std::optional<std::string> LaunchedProgram(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(kLongestLauncher), '\0');
  in.read(text.data(), kLongestLauncher);
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.rfind("#!", 0) != 0) return std::nullopt;
  static const std::regex kExecLine(R"(^[ \t]*exec[ \t]+)"
                                    // one word: '...' ('\'' for a quote), "..." or bare
                                    R"(('(?:[^']|'\\'')*'|"[^"]*"|[^ \t'"]+))"
                                    R"([ \t]+"\$@"[ \t]*\r?$)",
                                    std::regex::multiline);
  std::smatch match;
  if (!std::regex_search(text, match, kExecLine)) return std::nullopt;
  std::string program = match[1];
  if (program[0] == '"') return program.substr(1, program.size() - 2);
  if (program[0] != '\'') return program;
  program = program.substr(1, program.size() - 2);
  for (std::size_t at = 0; (at = program.find("'\\''", at)) != std::string::npos; ++at) {
    program.replace(at, 4, "'");
  }
  return program;
}

}  // namespace

LauncherCheck CheckBattleLauncher(CheckContext& context, const std::filesystem::path& battleExe) {
  const std::optional<std::string> program = LaunchedProgram(battleExe);
  if (!program) return LauncherCheck::kNoLauncher;
  const bool fromTheWorld =
      program->rfind(kFromTheWorld, 0) == 0 ||
      (!std::filesystem::path(*program).is_absolute() && program->find('$') == std::string::npos);
  if (fromTheWorld) {
    context.findings.Warning(
        kBattle, 0,
        "a launcher of " + *program +
            ", a program it finds from where the world lies: in a copy of the world elsewhere "
            "it runs whatever is at that place, with the player's rights. A launcher names the "
            "battle program by its absolute path");
    return LauncherCheck::kReported;
  }
  const std::optional<std::filesystem::path> bundled = BundledBattleProgram();
  std::error_code error;
  if (bundled && std::filesystem::equivalent(*program, *bundled, error)) {
    return LauncherCheck::kLeadsToTheBundledProgram;
  }
  context.findings.Warning(kBattle, 0,
                           "a launcher of " + *program +
                               ", which is not the bundled battle program: the game runs that "
                               "program with the player's rights at every fight");
  return LauncherCheck::kReported;
}

}  // namespace velmor::tools
