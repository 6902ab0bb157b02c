// velmor-check DRIVE_OR_GAME_DIR [--sources WORLD_SOURCE_DIR] [--json]
//
// Checks a world before anyone plays it: every fault that would stop the
// game or make it misbehave, each with its file, line and a sentence.
// Exit status 1 when there is an error, 0 for warnings only or none, 2 for
// wrong options.

#include <iostream>
#include <optional>
#include <string>

#include "tools/check/world_checker.h"
#include "tools/lib/command_line.h"
#include "tools/lib/game_files.h"

int main(int argc, char** argv) {
  CLI::App app("Checks a game directory for faults that would stop or upset the game.",
               "velmor-check");
  std::string place;
  std::string sources;
  bool json = false;
  app.add_option("DRIVE_OR_GAME_DIR", place,
                 "the folder standing for drive C: (holding velmor/) or the game directory")
      ->required();
  app.add_option("--sources", sources, "the world's sources, to compare the tile order with")
      ->check(CLI::ExistingDirectory);
  app.add_flag("--json", json, "report as JSON");
  int status = 0;
  const int run = velmor::tools::RunTool(app, argc, argv, [&] {
    const velmor::tools::Findings findings = velmor::tools::CheckWorld(
        velmor::tools::FindGameDirectory(place),
        sources.empty() ? std::nullopt : std::optional<std::filesystem::path>(sources));
    std::cout << (json ? findings.AsJson() : findings.AsText());
    status = findings.ErrorCount() > 0 ? 1 : 0;
  });
  return run != 0 ? run : status;
}
