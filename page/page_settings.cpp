#include "page/page_settings.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "hosts/run_files/play_settings.h"
#include "page/page_gamepads.h"

extern "C" {
// The keyboard's bindings as lines "CODE TOKEN" (a KeyboardEvent.code, a
// key script name) and the file's problems one to a line (page_library.js).
void velmor_page_settings(const char* keyBindings, const char* problems);
}

namespace velmor::page {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// SDL's names of the physical keys (lower case, as SDL matches them) and
// the browser's KeyboardEvent.code of each.
std::map<std::string, std::string> MakeKeyCodes() {
  std::map<std::string, std::string> codes = {
      {"return", "Enter"},
      {"escape", "Escape"},
      {"backspace", "Backspace"},
      {"tab", "Tab"},
      {"space", "Space"},
      {"-", "Minus"},
      {"=", "Equal"},
      {"[", "BracketLeft"},
      {"]", "BracketRight"},
      {"\\", "Backslash"},
      {";", "Semicolon"},
      {"'", "Quote"},
      {"`", "Backquote"},
      {",", "Comma"},
      {".", "Period"},
      {"/", "Slash"},
      {"capslock", "CapsLock"},
      {"insert", "Insert"},
      {"home", "Home"},
      {"pageup", "PageUp"},
      {"delete", "Delete"},
      {"end", "End"},
      {"pagedown", "PageDown"},
      {"right", "ArrowRight"},
      {"left", "ArrowLeft"},
      {"down", "ArrowDown"},
      {"up", "ArrowUp"},
      {"keypad /", "NumpadDivide"},
      {"keypad *", "NumpadMultiply"},
      {"keypad -", "NumpadSubtract"},
      {"keypad +", "NumpadAdd"},
      {"keypad enter", "NumpadEnter"},
      {"keypad .", "NumpadDecimal"},
      {"left ctrl", "ControlLeft"},
      {"left shift", "ShiftLeft"},
      {"left alt", "AltLeft"},
      {"right ctrl", "ControlRight"},
      {"right shift", "ShiftRight"},
      {"right alt", "AltRight"},
  };
  for (char c = 'a'; c <= 'z'; ++c) {
    codes[std::string(1, c)] = std::string("Key") + static_cast<char>(std::toupper(c));
  }
  for (char c = '0'; c <= '9'; ++c) {
    codes[std::string(1, c)] = std::string("Digit") + c;
    codes[std::string("keypad ") + c] = std::string("Numpad") + c;
  }
  for (int f = 1; f <= 12; ++f) codes["f" + std::to_string(f)] = "F" + std::to_string(f);
  return codes;
}

const std::map<std::string, std::string>& KeyCodes() {
  static const std::map<std::string, std::string> codes = MakeKeyCodes();
  return codes;
}

const run_files::SettingsNames kPageNames{
    [](const std::string& key) { return KeyCodes().contains(Lower(key)); },
    [](const std::string& button) { return IsStandardButton(button); }};

// settings.ini in the game directory, in any letter case, or "".
std::filesystem::path SettingsFileOf(const std::string& drive) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(drive + "/velmor", error)) {
    if (Lower(entry.path().filename().string()) == "settings.ini") return entry.path();
  }
  return {};
}

// The player knows the player's own file by this name in its messages.
constexpr std::string_view kPlayerSettingsName = "your settings.ini";

// Each message with `prefix` (the file's place on the module's file system)
// given as `shown`, one to a line.
std::string Shown(const std::vector<std::string>& messages, std::string_view prefix,
                  std::string_view shown) {
  std::string lines;
  for (const std::string& message : messages) {
    lines += std::string(shown) + message.substr(std::min(message.size(), prefix.size())) + "\n";
  }
  return lines;
}

// The drive of the running world, for settings applied during its run.
std::string& RunningDrive() {
  static std::string drive;
  return drive;
}

}  // namespace

void ApplySettings(const std::string& drive) {
  RunningDrive() = drive;
  const std::filesystem::path file = SettingsFileOf(drive);
  std::vector<std::string> worldMessages;
  const run_files::PlaySettings world =
      file.empty() ? run_files::PlaySettings{}
                   : run_files::LoadPlaySettings(file, kPageNames, worldMessages);
  std::vector<std::string> playerMessages;
  const run_files::PlaySettings settings =
      run_files::LoadPlaySettings(kPlayerSettings, kPageNames, playerMessages, world);
  SetPadBindings(settings.pad);
  std::string keyBindings;
  for (const auto& [key, gameKey] : settings.keys) {
    keyBindings += KeyCodes().at(Lower(key)) + " " + GameKeyToken(gameKey) + "\n";
  }
  // The player knows the world's file by its place in the world, not on the
  // page's drive.
  const std::string problems = Shown(worldMessages, drive + "/", "") +
                               Shown(playerMessages, kPlayerSettings, kPlayerSettingsName);
  velmor_page_settings(keyBindings.c_str(), problems.c_str());
}

}  // namespace velmor::page

extern "C" {

// The player has applied new settings of their own (page/player_settings.js
// has put them at kPlayerSettings): read again with the running world's.
EMSCRIPTEN_KEEPALIVE void velmor_apply_settings() {
  if (!velmor::page::RunningDrive().empty())
    velmor::page::ApplySettings(velmor::page::RunningDrive());
}

}  // extern "C"
