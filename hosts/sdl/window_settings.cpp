/*
 * Turns the settings shared by the front ends into SDL's terms: names of keys and buttons become
 * scancodes and controller buttons, and names of game keys become the strings the game reads. The
 * shared reader is given kSdlNames to test names against SDL, and FromPlaySettings then converts
 * its result, whether it came from text or from a file.
 */
#include "hosts/sdl/window_settings.h"

#include "game/host/keys.h"

namespace velmor::sdl {
namespace {

// What the game gets for a game key of the settings.
std::string GameKey(std::string_view name) {
  if (name == "up") return std::string(keys::kUp);
  if (name == "down") return std::string(keys::kDown);
  if (name == "left") return std::string(keys::kLeft);
  if (name == "right") return std::string(keys::kRight);
  if (name == "enter") return std::string(keys::kEnter);
  if (name == "escape") return std::string(keys::kEscape);
  // A name not listed here gives "", which for a controller button means that it does nothing.
  return name == "menu" ? "m" : "";
}

SDL_GameControllerButton Button(const std::string& name) {
  return SDL_GameControllerGetButtonFromString(name.c_str());
}

std::map<SDL_GameControllerButton, std::string> PadBindings(
    const std::map<std::string, std::string>& byName) {
  std::map<SDL_GameControllerButton, std::string> bindings;
  // Entries are assigned, not inserted, so if two names stand for one button, the later in the
  // map's order wins.
  for (const auto& [button, gameKey] : byName) bindings[Button(button)] = GameKey(gameKey);
  return bindings;
}

const run_files::SettingsNames kSdlNames{
    [](const std::string& key) {
      return SDL_GetScancodeFromName(key.c_str()) != SDL_SCANCODE_UNKNOWN;
    },
    [](const std::string& button) { return Button(button) != SDL_CONTROLLER_BUTTON_INVALID; }};

WindowSettings FromPlaySettings(const run_files::PlaySettings& read) {
  WindowSettings settings;
  settings.scale = read.scale;
  settings.fullscreen = read.fullscreen;
  settings.scaling = read.scaling;
  for (const auto& [key, gameKey] : read.keys) {
    settings.keys[SDL_GetScancodeFromName(key.c_str())] = GameKey(gameKey);
  }
  // Replaces the default bindings the member starts with, so a default holds here just when
  // read.pad contains it.
  settings.pad = PadBindings(read.pad);
  return settings;
}

}  // namespace

std::map<SDL_GameControllerButton, std::string> WindowSettings::DefaultPadBindings() {
  return PadBindings(run_files::PlaySettings::DefaultPadBindings());
}

WindowSettings ParseWindowSettings(std::string_view text, std::vector<SettingsProblem>& problems) {
  return FromPlaySettings(run_files::ParsePlaySettings(text, kSdlNames, problems));
}

std::filesystem::path SettingsFile(const std::filesystem::path& configHome) {
  return configHome / "velmor" / "settings.ini";
}

WindowSettings LoadWindowSettings(const std::filesystem::path& file,
                                  std::vector<std::string>& messages) {
  return FromPlaySettings(run_files::LoadPlaySettings(file, kSdlNames, messages));
}

}  // namespace velmor::sdl
