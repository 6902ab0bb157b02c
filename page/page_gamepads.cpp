// Game controllers on the page, as on the desktop (hosts/run_files/pad_walk.h):
// gamepads.js reads the browser's gamepads (the Gamepad API's standard
// layout) at every frame and passes each change here; the keys they give
// go to the page's key queue by their key script names, the buttons'
// bound as the world's settings.ini says (page_settings.cpp).

#include "page/page_gamepads.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/run_files/pad_walk.h"
#include "hosts/run_files/play_settings.h"

extern "C" {
// Queues a key for the game (page_library.js); a repeat is dropped while
// keys still wait.
void velmor_page_pad_key(const char* token, int repeat);
}

namespace {

using velmor::run_files::PadDirections;
using velmor::run_files::Walk;
using velmor::run_files::WalkRepeat;

// The standard layout's buttons, by index, under SDL's names of them.
constexpr std::array<std::string_view, 17> kStandardButtons = {
    "a",    "b",      "x",      "y",       "leftshoulder", "rightshoulder",
    "",     "",       "back",   "start",   "leftstick",    "rightstick",
    "dpup", "dpdown", "dpleft", "dpright", "guide"};

struct TokenOfGameKey {
  std::string_view gameKey;  // the settings' name
  const char* token;         // the key script's
};
constexpr std::array<TokenOfGameKey, 7> kTokens = {{{"up", "up"},
                                                    {"down", "down"},
                                                    {"left", "left"},
                                                    {"right", "right"},
                                                    {"enter", "enter"},
                                                    {"menu", "m"},
                                                    {"escape", "esc"}}};

const char* WalkToken(Walk walk) {
  switch (walk) {
    case Walk::Up:
      return "up";
    case Walk::Down:
      return "down";
    case Walk::Left:
      return "left";
    case Walk::Right:
      return "right";
    case Walk::None:
      break;
  }
  return nullptr;
}

Walk DpadWalk(std::string_view button) {
  if (button == "dpup") return Walk::Up;
  if (button == "dpdown") return Walk::Down;
  if (button == "dpleft") return Walk::Left;
  if (button == "dpright") return Walk::Right;
  return Walk::None;
}

std::map<std::string, std::string> padBindings =
    velmor::run_files::PlaySettings::DefaultPadBindings();
PadDirections directions;
WalkRepeat repeat;

void Update(double nowMs) {
  const auto now = static_cast<std::uint64_t>(std::max(nowMs, 0.0));
  if (const std::optional<Walk> walk = repeat.Hold(directions.Held(), now)) {
    velmor_page_pad_key(WalkToken(*walk), 0);
  }
}

// The Gamepad API's -1..1 as the stick's -32768..32767.
int StickValue(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

}  // namespace

namespace velmor::page {

const char* GameKeyToken(std::string_view gameKey) {
  for (const TokenOfGameKey& key : kTokens) {
    if (key.gameKey == gameKey) return key.token;
  }
  return nullptr;
}

bool IsStandardButton(std::string_view name) {
  return !name.empty() && std::find(kStandardButtons.begin(), kStandardButtons.end(), name) !=
                              kStandardButtons.end();
}

void SetPadBindings(const std::map<std::string, std::string>& bindings) { padBindings = bindings; }

}  // namespace velmor::page

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmor_pad_button(int pad, int index, int down, double nowMs) {
  if (index < 0 || index >= static_cast<int>(kStandardButtons.size())) return;
  const std::string_view button = kStandardButtons[static_cast<std::size_t>(index)];
  if (const Walk walk = DpadWalk(button); walk != Walk::None) {
    directions.Button(pad, walk, down != 0);
    Update(nowMs);
    return;
  }
  if (down == 0) return;
  const auto bound = padBindings.find(std::string(button));
  if (bound == padBindings.end()) return;
  if (const char* token = velmor::page::GameKeyToken(bound->second)) velmor_page_pad_key(token, 0);
}

EMSCRIPTEN_KEEPALIVE void velmor_pad_stick(int pad, double x, double y, double nowMs) {
  directions.Stick(pad, StickValue(x), StickValue(y));
  Update(nowMs);
}

EMSCRIPTEN_KEEPALIVE void velmor_pad_gone(int pad, double nowMs) {
  directions.Gone(pad);
  Update(nowMs);
}

EMSCRIPTEN_KEEPALIVE void velmor_pad_repeat(double nowMs) {
  if (const std::optional<Walk> walk =
          repeat.Due(static_cast<std::uint64_t>(std::max(nowMs, 0.0)))) {
    velmor_page_pad_key(WalkToken(*walk), 1);
  }
}

}  // extern "C"
