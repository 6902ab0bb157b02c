#pragma once
// The player's settings file, settings.ini, read alike by the window
// (hosts/sdl/window_settings.h, from $XDG_CONFIG_HOME/velmor/) and the web
// page (from the world's game directory):
//
//   # lines of `name = value`; blank lines and lines starting with # or ;
//   scale = 3                 # 1..16, the window's size in steps of 320x240
//   fullscreen = yes          # yes/no (also true/false, on/off, 1/0)
//   scaling = sharp           # sharp or nearest
//   key.W = up                # a keyboard key (by SDL's name of the
//   key.Space = enter         #   physical key) for a game key
//   pad.a = enter             # a game controller button (by SDL's name)
//   pad.start = menu          #   for a game key, or `none`
//
// A file may be read over the settings of another (the web page reads the
// player's own after the world's): its lines count as lines after the
// other file's.
//
// Game keys: up, down, left, right, enter, menu (the key m), escape. The
// d-pad and the left stick always walk; buttons not named keep their
// defaults (kDefaultPadBindings in pad_walk.h: pad.a enter, pad.start and
// pad.x menu, pad.back escape).
//
// A line that cannot be understood is reported with its line number and
// changes nothing; every other line still counts. What a broken file costs
// is bounded: the first kReportedProblems such lines are reported, then one
// line says how many more there were; a line longer than kMaxSettingsLine
// characters is such a line, unread; a file larger than kMaxSettingsBytes
// is not read at all (one line says so, and the defaults stand).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::run_files {

enum class Scaling {
  // Every screen row the same height: a whole scale, then a smooth stretch
  // of what remains.
  Sharp,
  // Each output pixel shows the screen pixel under its centre: no blending,
  // but rows 1.2 times as tall as wide alternate in height.
  Nearest,
};

// "sharp" or "nearest"; nothing for any other text.
std::optional<Scaling> ScalingFromName(std::string_view name);

inline constexpr int kReportedProblems = 20;
inline constexpr std::size_t kMaxSettingsLine = 1024;
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

struct SettingsProblem {
  int line = 0;  // 0: about the lines past the reported ones
  std::string what;
};

// Which names of keys and buttons the front end knows (SDL's names, as
// SDL matches them).
struct SettingsNames {
  std::function<bool(const std::string&)> isKey;
  // Given in lower case.
  std::function<bool(const std::string&)> isButton;
};

struct PlaySettings {
  std::optional<int> scale;
  bool fullscreen = false;
  Scaling scaling = Scaling::Sharp;
  // Extra keyboard keys by their names as written, in the file's order, and
  // the game key each gives, by its name ("up", "menu").
  std::vector<std::pair<std::string, std::string>> keys;
  // Each controller button by its name in lower case and the game key it
  // gives ("" for nothing); the d-pad walks and is not in here.
  std::map<std::string, std::string> pad = DefaultPadBindings();

  static std::map<std::string, std::string> DefaultPadBindings();

  bool operator==(const PlaySettings&) const = default;
};

// Reads settings text over `before` (by default, the defaults); `problems`
// gets one entry per line not understood, for the first kReportedProblems
// of them, and then one (line 0) that counts the rest.
PlaySettings ParsePlaySettings(std::string_view text, const SettingsNames& names,
                               std::vector<SettingsProblem>& problems, PlaySettings before = {});

// The settings in `file` read over `before`, or `before` itself when there
// is no such file. Every problem is a line of `messages`: "FILE:LINE: what
// is wrong" (or "FILE: ..." when the file exists but cannot be read).
PlaySettings LoadPlaySettings(const std::filesystem::path& file, const SettingsNames& names,
                              std::vector<std::string>& messages, const PlaySettings& before = {});

}  // namespace velmor::run_files
