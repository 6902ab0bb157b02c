#pragma once
// The player's settings for the window, from the text file
// $XDG_CONFIG_HOME/velmor/settings.ini (by default ~/.config/velmor/), in
// the form every front end reads (hosts/run_files/play_settings.h), its key
// and button names SDL's. A file larger than kMaxSettingsBytes is not read
// at all (one line says so, and the defaults stand).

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

#include "hosts/run_files/play_settings.h"

namespace velmor::sdl {

using run_files::kMaxSettingsBytes;
using run_files::kMaxSettingsLine;
using run_files::kReportedProblems;
using run_files::Scaling;
using run_files::ScalingFromName;
using run_files::SettingsProblem;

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
