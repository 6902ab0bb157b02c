#include "hosts/sdl/window_keyboard.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velmor::sdl {
namespace {

// How long a text event may lag behind the key press it belongs to.
constexpr Uint32 kTextLag = 250;  // ms

}  // namespace

WindowKeyboard::WindowKeyboard(std::map<SDL_Scancode, std::string> boundKeys)
    : boundKeys_(std::move(boundKeys)) {}

WindowKey WindowKeyboard::Press(const SDL_KeyboardEvent& press) {
  const SDL_Keysym& keysym = press.keysym;
  const bool repeat = press.repeat != 0;
  lastPressRepeated_ = repeat;
  if (const auto bound = boundKeys_.find(keysym.scancode); bound != boundKeys_.end()) {
    Queue(bound->second, repeat);
    // The character the key types, if it types one, is not for the game.
    const SDL_Keycode symbol = SDL_GetKeyFromScancode(keysym.scancode);
    if (symbol >= 32 && symbol < 127) {
      keypadText_.emplace_back(static_cast<char>(symbol), press.timestamp);
    }
    return WindowKey::None;
  }
  const KeyDown down = MapKeyDown(keysym.scancode, keysym.sym, keysym.mod);
  if (!down.key.empty()) Queue(down.key, repeat);
  if (down.swallowText != 0) keypadText_.emplace_back(down.swallowText, press.timestamp);
  return repeat ? WindowKey::None : down.windowKey;
}

void WindowKeyboard::Text(const SDL_TextInputEvent& event) {
  const std::string_view text = event.text;
  while (!keypadText_.empty() && event.timestamp - keypadText_.front().second > kTextLag) {
    keypadText_.pop_front();
  }
  // With Num Lock off a keypad press types nothing, so an earlier press's
  // entry may stand in front of the one this text belongs to. A bound
  // letter key may type its capital.
  const auto typed = std::find_if(keypadText_.begin(), keypadText_.end(), [&](const auto& entry) {
    return text.size() == 1 && std::tolower(static_cast<unsigned char>(text[0])) ==
                                   std::tolower(static_cast<unsigned char>(entry.first));
  });
  if (typed != keypadText_.end()) {
    keypadText_.erase(keypadText_.begin(), typed + 1);
    return;
  }
  for (const char character : TextKeys(text)) {
    Queue(std::string(1, character), lastPressRepeated_);
  }
}

void WindowKeyboard::Queue(std::string key, bool repeat) {
  // A key held down while the program is busy would otherwise pile up
  // repeats that go on walking the hero after it is let go.
  if (repeat && !keys_.empty()) return;
  keys_.push_back(std::move(key));
}

std::string WindowKeyboard::Take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace velmor::sdl
