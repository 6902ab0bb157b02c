#include "app/options.h"

#include <CLI/CLI.hpp>
#include <system_error>

#include "game/shell/letter_case.h"
#include "hosts/run_files/key_script.h"

namespace velmor {
namespace {

// `folder` holds an entry of this upper-case name, as the game's DOS names
// find it: without regard to letter case.
bool HoldsEntry(const std::filesystem::path& folder, std::string_view upperName) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (UpperCase(entry.path().filename().string()) == upperName) return true;
  }
  return false;
}

std::filesystem::path FromStartFolder(const CLI::Option& option, const std::string& path) {
  if (path.empty()) throw UsageError(option.get_name() + " needs a name, not an empty one");
  return std::filesystem::absolute(path);
}

// CLI11 words some of its errors over several lines; a usage error is one.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::ostream& out) {
  CLI::App app{
      "velmor: explore the world of c:\\velmor, in a window or headless from a key script.",
      "velmor"};
  app.set_version_flag("--version", "velmor " VELMOR_VERSION);

  Options options;
  std::string keys, driveC, clock, dumpState, screenshot, record, scaling;
  int scale = 0;
  CLI::Option* headless =
      app.add_flag("--headless", options.headless, "Run without a window, keys from --keys");
  CLI::Option* keysOption =
      app.add_option("--keys", keys, "Key script of a headless run; - reads standard input")
          ->type_name("FILE")
          ->needs(headless);
  CLI::Option* driveOption =
      app.add_option("--drive-c", driveC,
                     "Folder that stands for drive C: (default: the bundled world)")
          ->type_name("DIR");
  CLI::Option* clockOption =
      app.add_option("--clock", clock, "Where the virtual clock starts, seconds since midnight")
          ->type_name("SECONDS")
          ->needs(headless);
  CLI::Option* dumpOption =
      app.add_option("--dump-state", dumpState, "At the end, write the state dump (JSON)")
          ->type_name("FILE");
  CLI::Option* shotOption =
      app.add_option("--screenshot", screenshot, "At the end, write the screen as a PNG")
          ->type_name("FILE");
  CLI::Option* scaleOption =
      app.add_option("--scale", scale,
                     "Window size in whole steps of 320x240 (default: the largest that fits)")
          ->type_name("N")
          ->check(CLI::Range(1, 16))
          ->excludes(headless);
  CLI::Option* scalingOption =
      app.add_option("--scaling", scaling,
                     "How the picture is enlarged: sharp (every row the same height, the "
                     "default) or nearest")
          ->type_name("MODE")
          ->check(CLI::IsMember({"sharp", "nearest"}))
          ->excludes(headless);
  app.add_flag("--fullscreen", options.fullscreen, "Start full screen (Alt+Enter or F11 switches)")
      ->excludes(headless);
  CLI::Option* recordOption =
      app.add_option("--record", record,
                     "Write the window session as a key script, which --headless --keys "
                     "replays to the same state")
          ->type_name("FILE")
          ->excludes(headless);
  bool newGame = false;
  bool resume = false;
  CLI::Option* resumeOption =
      app.add_flag("--resume", resume,
                   "Go on from the newest snapshot of this world, as velmor does without "
                   "--new (F5 saves one, and so does ending the game)")
          ->excludes(headless);
  app.add_flag("--new", newGame,
               "Start a new game; the snapshots of the game before are kept (a --record "
               "run always starts one, so that its replay plays the same)")
      ->excludes(headless)
      ->excludes(resumeOption);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return std::nullopt;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw UsageError(OneLine(error.what()));
  }

  if (options.headless && keysOption->count() == 0) {
    throw UsageError("--headless needs a key script: --keys FILE");
  }
  if (keysOption->count() != 0) {
    options.keys = keys == "-" ? keys : FromStartFolder(*keysOption, keys).string();
  }
  if (driveOption->count() != 0) {
    options.driveC = FromStartFolder(*driveOption, driveC);
    std::error_code error;
    if (!std::filesystem::is_directory(*options.driveC, error)) {
      throw UsageError("--drive-c: " + driveC + " is not a folder");
    }
    if (!HoldsEntry(*options.driveC, "VELMOR") && HoldsEntry(*options.driveC, "PORTAL.DAT")) {
      // The commonest slip of a world maker: the game directory itself.
      throw UsageError("--drive-c: " + driveC +
                       " holds no folder velmor but is a game directory itself; name the folder "
                       "that holds it (--drive-c " +
                       options.driveC->parent_path().string() + ")");
    }
  }
  if (clockOption->count() != 0) {
    const std::optional<double> seconds = run_files::ParseTimeOfDay(clock);
    if (!seconds) {
      throw UsageError("--clock takes seconds since midnight, 0 <= SECONDS < 86400, not \"" +
                       clock + "\"");
    }
    options.clock = *seconds;
  }
  if (dumpOption->count() != 0) options.dumpState = FromStartFolder(*dumpOption, dumpState);
  if (shotOption->count() != 0) options.screenshot = FromStartFolder(*shotOption, screenshot);
  if (scaleOption->count() != 0) options.scale = scale;
  if (scalingOption->count() != 0) options.scaling = scaling;
  if (recordOption->count() != 0) {
    if (resumeOption->count() != 0) {
      throw UsageError(
          "--record starts a new game, so that its replay plays the same; it cannot --resume");
    }
    options.record = FromStartFolder(*recordOption, record);
  }
  options.resume = !options.headless && !newGame && !options.record;
  return options;
}

}  // namespace velmor
