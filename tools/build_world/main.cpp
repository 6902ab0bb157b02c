// velmor-build-world SOURCE_DIR DRIVE_DIR [--battle PROGRAM]
//
// Builds the game directory DRIVE_DIR/velmor from a world's sources (see
// world_builder.h and world/README.md). DRIVE_DIR is the folder that stands
// for drive C:.

#include <string>

#include "tools/build_world/world_builder.h"
#include "tools/lib/bundled_battle.h"
#include "tools/lib/command_line.h"

int main(int argc, char** argv) {
  CLI::App app("Builds the game directory DRIVE_DIR/velmor from a world's sources.",
               "velmor-build-world");
  std::string sourceDir;
  std::string driveDir;
  app.add_option("SOURCE_DIR", sourceDir, "the world's sources (tiles.txt, art/, maps/, ...)")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("DRIVE_DIR", driveDir, "the folder that stands for drive C:")->required();
  std::string battle;
  app.add_option("--battle", battle,
                 "the battle program to place as battle.exe when the sources hold none "
                 "(default: the bundled one)")
      ->check(CLI::ExistingFile);
  return velmor::tools::RunTool(app, argc, argv, [&] {
    const std::optional<std::filesystem::path> program =
        battle.empty() ? velmor::tools::BundledBattleProgram()
                       : std::optional<std::filesystem::path>(battle);
    velmor::tools::BuildWorld(sourceDir, driveDir, program);
  });
}
