// velmor-build-world SOURCE_DIR DRIVE_DIR [--battle PROGRAM] [--watch]
// velmor-build-world --fix-dates DRIVE_OR_GAME_DIR
//
// Builds the game directory DRIVE_DIR/velmor from a world's sources (see
// world_builder.h and world/README.md). DRIVE_DIR is the folder that stands
// for drive C:. With --watch it stays and builds again whenever a source
// changes, replacing only the files of the game directory that changed, so
// that a game running on it shows the change at its next draw. --fix-dates
// puts back the tiles' dates of a built world that was copied without them.

#include <iostream>
#include <string>

#include "hosts/linux/watch/built_world_mark.h"
#include "tools/build_world/watch.h"
#include "tools/build_world/world_builder.h"
#include "tools/lib/bundled_battle.h"
#include "tools/lib/command_line.h"
#include "tools/lib/output_file.h"
#include "tools/lib/tile_order.h"

int main(int argc, char** argv) {
  CLI::App app("Builds the game directory DRIVE_DIR/velmor from a world's sources.",
               "velmor-build-world");
  std::string sourceDir;
  std::string driveDir;
  CLI::Option* sources =
      app.add_option("SOURCE_DIR", sourceDir, "the world's sources (tiles.txt, art/, maps/, ...)")
          ->check(CLI::ExistingDirectory);
  CLI::Option* drive = app.add_option("DRIVE_DIR", driveDir, "the folder that stands for drive C:");
  std::string fixDates;
  CLI::Option* fix =
      app.add_option("--fix-dates", fixDates,
                     "put back the tiles' dates of a built world copied without them (git, cp), "
                     "from its tileord.txt, and build nothing")
          ->check(CLI::ExistingDirectory)
          ->excludes(sources, drive);
  std::string battle;
  app.add_option("--battle", battle,
                 "the battle program to place as battle.exe when the sources hold none "
                 "(default: the bundled one)")
      ->check(CLI::ExistingFile);
  bool watch = false;
  app.add_flag("--watch", watch,
               "stay, and build again (only what changed) whenever a source changes");
  app.parse_complete_callback([&] {
    if (fix->count() == 0 && (sources->count() == 0 || drive->count() == 0)) {
      throw CLI::RequiredError(sources->count() == 0 ? "SOURCE_DIR" : "DRIVE_DIR");
    }
  });
  return velmor::tools::RunTool(app, argc, argv, [&] {
    if (!fixDates.empty()) {
      const std::filesystem::path gameDir = velmor::tools::FixTileDates(fixDates);
      std::cerr << "velmor-build-world: " << gameDir.string()
                << ": the tiles' dates are in the order of " << velmor::tools::kTileOrderFile
                << " again\n";
      return;
    }
    const std::optional<std::filesystem::path> program =
        battle.empty() ? velmor::tools::BundledBattleProgram()
                       : std::optional<std::filesystem::path>(battle);
    if (!watch) {
      velmor::tools::BuildWorld(sourceDir, driveDir, program);
      return;
    }
    int builds = 0;
    velmor::tools::WatchSources(sourceDir, [&] {
      try {
        const int changed = velmor::tools::BuildWorld(sourceDir, driveDir, program,
                                                      velmor::tools::BuildMode::UpdateChanged);
        // Last, once every file is in place: a window on the drive reloads.
        if (changed > 0) {
          velmor::tools::WriteFileWhole(
              std::filesystem::path(driveDir) / velmor::linux_watch::kBuiltWorldMark,
              "build " + std::to_string(++builds) + "\n");
        }
        std::cerr << "velmor-build-world: built "
                  << (std::filesystem::path(driveDir) / "velmor").string() << ": " << changed
                  << (changed == 1 ? " file" : " files") << " changed\n";
      } catch (const std::exception& error) {
        std::cerr << "velmor-build-world: " << error.what()
                  << "; the game directory is as it was, waiting for the next change\n";
      }
    });
  });
}
