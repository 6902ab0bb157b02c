#pragma once
// The player's settings for the window, from the text file
// $XDG_CONFIG_HOME/velmor/settings.ini (by default ~/.config/velmor/):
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
// Game keys: up, down, left, right, enter, menu (the key m), escape. The
// d-pad and the left stick always walk; buttons not named keep their
// defaults (kDefaultPadBindings in hosts/run_files/pad_walk.h: pad.a enter,
// pad.start and pad.x menu, pad.back escape).
//
// A line that cannot be understood is reported with the file and its line
// number and changes nothing; every other line still counts. What a broken
// file costs is bounded: the first kReportedProblems such lines are
// reported, then one line says how many more there were; a line longer
// than kMaxSettingsLine characters is such a line, unread; a file larger
// than kMaxSettingsBytes is not read at all (one line says so, and the
// defaults stand).

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::sdl {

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

struct WindowSettings {
  std::optional<int> scale;
  bool fullscreen = false;
  Scaling scaling = Scaling::Sharp;
  // Extra keyboard keys, by physical key, and what the game gets for them.
  std::map<SDL_Scancode, std::string> keys;
  // What each controller button gives the game ("" for nothing); the d-pad
  // walks and is not in here.
  std::map<SDL_GameControllerButton, std::string> pad = DefaultPadBindings();

  static std::map<SDL_GameControllerButton, std::string> DefaultPadBindings();
};

inline constexpr int kReportedProblems = 20;
inline constexpr std::size_t kMaxSettingsLine = 1024;
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

struct SettingsProblem {
  int line = 0;  // 0: about the lines past the reported ones
  std::string what;
};

// Reads settings text; `problems` gets one entry per line not understood,
// for the first kReportedProblems of them, and then one (line 0) that
// counts the rest.
WindowSettings ParseWindowSettings(std::string_view text, std::vector<SettingsProblem>& problems);

// Where the settings file is: <config home>/velmor/settings.ini.
std::filesystem::path SettingsFile(const std::filesystem::path& configHome);

// The settings in `file`, or the defaults when there is none. Every problem
// is a line of `messages`: "FILE:LINE: what is wrong" (or "FILE: ..." when
// the file exists but cannot be read).
WindowSettings LoadWindowSettings(const std::filesystem::path& file,
                                  std::vector<std::string>& messages);

}  // namespace velmor::sdl
