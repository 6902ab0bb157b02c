/*
 * Turns the argument vector into checked Options in three steps. ReadArguments looks each name up
 * in the option table and keeps its value as raw text, CheckKinds refuses combinations that do not
 * go together, and ParseOptions converts the values one by one. A problem at any step throws
 * UsageError, so the caller gets complete Options or none.
 */
#include "app/options.h"

#include <array>
#include <charconv>
#include <map>
#include <string_view>
#include <system_error>

#include "game/shell/letter_case.h"
#include "hosts/run_files/key_script.h"

namespace velmor {
namespace {

// Which runs an option belongs to: one of the other kind's is refused rather
// than silently ignored.
enum class Kind { Any, Headless, Window };

// One row drives the parsing, the kind check and the help line together. Whether valueName is
// empty decides if ReadArguments takes a value at all. A new row is accepted and listed at once,
// but has no effect until ParseOptions reads it.
struct OptionSpec {
  std::string_view name;
  std::string_view valueName;  // empty for a flag
  Kind kind;
  std::string_view help;
};

// The one declaration of the command line: what it takes, and the help.
constexpr std::array<OptionSpec, 14> kOptions{{
    {"--help", "", Kind::Any, "Print this help message and exit (also -h)"},
    {"--version", "", Kind::Any, "Display program version information and exit"},
    {"--headless", "", Kind::Headless, "Run without a window, keys from --keys"},
    {"--keys", "FILE", Kind::Headless, "Key script of a headless run; - reads standard input"},
    {"--drive-c", "DIR", Kind::Any, "Folder that stands for drive C: (default: the bundled world)"},
    {"--clock", "SECONDS", Kind::Headless,
     "Where the virtual clock starts, seconds since midnight"},
    {"--dump-state", "FILE", Kind::Any, "At the end, write the state dump (JSON)"},
    {"--screenshot", "FILE", Kind::Any, "At the end, write the screen as a PNG"},
    {"--scale", "N", Kind::Window,
     "Window size in whole steps of 320x240, 1 to 16 (default: the largest that fits)"},
    {"--scaling", "MODE", Kind::Window,
     "How the picture is enlarged: sharp (every row the same height, the default) or nearest"},
    {"--fullscreen", "", Kind::Window, "Start full screen (Alt+Enter or F11 switches)"},
    {"--record", "FILE", Kind::Window,
     "Write the window session as a key script, which --headless --keys replays to the same "
     "state"},
    {"--resume", "", Kind::Window,
     "Go on from the newest snapshot of this world, as velmor does without --new (F5 saves "
     "one, and so does ending the game)"},
    {"--new", "", Kind::Window,
     "Start a new game; the snapshots of the game before are kept (a --record run always "
     "starts one, so that its replay plays the same)"},
}};

// Builds each entry from its row: --keys gives "  --keys FILE (headless)", with its help indented
// on the next line. --headless gets no tag, since it is the option that selects that mode.
std::string HelpText() {
  std::string text =
      "velmor: explore the world of c:\\velmor, in a window or headless from a key script.\n"
      "Usage: velmor [OPTIONS]\n"
      "       velmor --headless --keys FILE [OPTIONS]\n\n"
      "Options:\n";
  for (const OptionSpec& option : kOptions) {
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    if (option.kind == Kind::Headless && option.name != "--headless") head += " (headless)";
    if (option.kind == Kind::Window) head += " (window)";
    text += head + "\n      " + std::string(option.help) + "\n";
  }
  return text;
}

// Returns a pointer into the constant table, valid for the whole program, or null for an unknown
// name. Because -h is turned into --help first, giving both counts as the same option given twice.
const OptionSpec* FindOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The options as given: each name once, with its value (empty for a flag).
using GivenOptions = std::map<std::string_view, std::string>;

GivenOptions ReadArguments(int argc, char** argv) {
  GivenOptions given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("-") || argument == "-") {
      throw UsageError("the argument \"" + std::string(argument) +
                       "\" was not expected: every option begins with --");
    }
    // Only the first "=" splits, so --keys=a=b has the value a=b. Without one, equals is npos and
    // substr keeps the whole argument as the name.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) throw UsageError("there is no option " + std::string(name));
    std::string value;
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        throw UsageError(std::string(option->name) + " takes no value");
      }
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
      // The increment steps past the value, so the loop does not read it as an option. A lone "-"
      // passes as a value, but a file name that begins with "--" has to be written as
      // --keys=--name.
      value = argv[++i];
    } else {
      throw UsageError(std::string(option->name) + " needs a value: " + std::string(option->name) +
                       " " + std::string(option->valueName));
    }
    // The key is the table's own name, so it stays valid independently of argv. emplace leaves an
    // existing entry alone and reports false, which is how a repeat is noticed.
    if (!given.emplace(option->name, std::move(value)).second) {
      throw UsageError(std::string(option->name) + " is given twice");
    }
  }
  return given;
}

// A headless option needs --headless, and a window option refuses it.
void CheckKinds(const GivenOptions& given) {
  const bool headless = given.contains("--headless");
  for (const auto& [name, value] : given) {
    // Never null here: every key in the map was taken from the table by ReadArguments.
    const Kind kind = FindOption(name)->kind;
    if (kind == Kind::Headless && !headless) {
      throw UsageError(std::string(name) + " needs --headless");
    }
    if (kind == Kind::Window && headless) {
      throw UsageError(std::string(name) + " is a window option; a --headless run cannot take it");
    }
  }
  if (given.contains("--new") && given.contains("--resume")) {
    throw UsageError("--new and --resume exclude each other");
  }
}

// `folder` holds an entry of this upper-case name, as the game's DOS names
// find it: without regard to letter case.
bool HoldsEntry(const std::filesystem::path& folder, std::string_view upperName) {
  // Only the entry's name is folded, so upperName must already be in upper case. A folder that
  // cannot be opened yields no entries and the answer is false.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (UpperCase(entry.path().filename().string()) == upperName) return true;
  }
  return false;
}

// absolute() joins a relative name to the current folder without needing the file to exist, so
// output files can be named before they are written: from /home/p, out.json becomes
// /home/p/out.json. The empty value of "--record=" is refused first.
std::filesystem::path FromStartFolder(std::string_view option, const std::string& path) {
  if (path.empty()) throw UsageError(std::string(option) + " needs a name, not an empty one");
  return std::filesystem::absolute(path);
}

std::filesystem::path DriveFolder(const std::string& driveC) {
  std::filesystem::path drive = FromStartFolder("--drive-c", driveC);
  std::error_code error;
  if (!std::filesystem::is_directory(drive, error)) {
    throw UsageError("--drive-c: " + driveC + " is not a folder");
  }
  // Both conditions are needed: a folder with a velmor entry is a proper drive even if PORTAL.DAT
  // lies beside it, and a folder with neither is accepted here. For --drive-c /w/velmor the
  // message suggests /w.
  if (!HoldsEntry(drive, "VELMOR") && HoldsEntry(drive, "PORTAL.DAT")) {
    // The commonest slip of a world maker: the game directory itself.
    throw UsageError("--drive-c: " + driveC +
                     " holds no folder velmor but is a game directory itself; name the folder "
                     "that holds it (--drive-c " +
                     drive.parent_path().string() + ")");
  }
  return drive;
}

int WindowScale(const std::string& text) {
  int scale = 0;
  // from_chars stops at the first character that does not fit, so "3x" leaves end short of the
  // text and is refused. A number too large for int sets error, and "-2" parses but falls below 1.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || scale < 1 ||
      scale > 16) {
    throw UsageError("--scale takes a whole number from 1 to 16, not \"" + text + "\"");
  }
  return scale;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& shown) {
  // All arguments are read before --help is looked at, so an unknown option is an error even
  // beside it. The kind check comes after, so --help works with any mixture of known options.
  const GivenOptions given = ReadArguments(argc, argv);
  if (given.contains("--help")) {
    shown = HelpText();
    return std::nullopt;
  }
  if (given.contains("--version")) {
    shown = "velmor " VELMOR_VERSION "\n";
    return std::nullopt;
  }
  CheckKinds(given);
  // Null means the option was not given, while a pointer to an empty string means it was given
  // with an empty value. The pointers lead into given, which stays unchanged until the return.
  auto value = [&given](std::string_view name) -> const std::string* {
    const auto found = given.find(name);
    return found == given.end() ? nullptr : &found->second;
  };

  Options options;
  options.headless = given.contains("--headless");
  options.fullscreen = given.contains("--fullscreen");
  // The reverse, --keys without --headless, was already refused by CheckKinds.
  if (options.headless && !value("--keys")) {
    throw UsageError("--headless needs a key script: --keys FILE");
  }
  if (const std::string* keys = value("--keys")) {
    // "-" must stay as it is: made absolute, it would name a file called "-" instead of standard
    // input.
    options.keys = *keys == "-" ? *keys : FromStartFolder("--keys", *keys).string();
  }
  if (const std::string* driveC = value("--drive-c")) options.driveC = DriveFolder(*driveC);
  if (const std::string* clock = value("--clock")) {
    const std::optional<double> seconds = run_files::ParseTimeOfDay(*clock);
    if (!seconds) {
      throw UsageError("--clock takes seconds since midnight, 0 <= SECONDS < 86400, not \"" +
                       *clock + "\"");
    }
    options.clock = *seconds;
  }
  if (const std::string* dump = value("--dump-state")) {
    options.dumpState = FromStartFolder("--dump-state", *dump);
  }
  if (const std::string* shot = value("--screenshot")) {
    options.screenshot = FromStartFolder("--screenshot", *shot);
  }
  if (const std::string* scale = value("--scale")) options.scale = WindowScale(*scale);
  if (const std::string* scaling = value("--scaling")) {
    if (*scaling != "sharp" && *scaling != "nearest") {
      throw UsageError("--scaling takes sharp or nearest, not \"" + *scaling + "\"");
    }
    options.scaling = *scaling;
  }
  if (const std::string* record = value("--record")) {
    // --new beside --record is accepted, since it asks for what recording does anyway.
    if (given.contains("--resume")) {
      throw UsageError(
          "--record starts a new game, so that its replay plays the same; it cannot --resume");
    }
    options.record = FromStartFolder("--record", *record);
  }
  // Must follow the reading of --record. --resume itself is not consulted, because it only
  // restates the default of a window run.
  options.resume = !options.headless && !given.contains("--new") && !options.record;
  return options;
}

}  // namespace velmor
