#pragma once
// The keys waiting for the program, from the window's keyboard (sdl_keys.h
// maps each press) and from the game controllers: a held key repeats at
// the desktop's rate, but a repeat is dropped while keys are still
// waiting, so the hero stops when the key is let go; keys the settings
// bind to game keys (window_settings.h) give their game key, and not the
// character they type.

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "hosts/sdl/sdl_keys.h"

namespace velmor::sdl {

class WindowKeyboard {
 public:
  explicit WindowKeyboard(std::map<SDL_Scancode, std::string> boundKeys);

  // A key press: its key for the game is queued, and the window's own key
  // it stands for (None for a repeat) is returned to be carried out.
  WindowKey Press(const SDL_KeyboardEvent& press);
  // Typed text: its printable characters, but those of a press that gave
  // its key already.
  void Text(const SDL_TextInputEvent& text);
  // A key for the game; a repeat only when no other key waits.
  void Queue(std::string key, bool repeat);

  bool Empty() const { return keys_.empty(); }
  // The next waiting key.
  std::string Take();
  void Clear() { keys_.clear(); }

 private:
  std::map<SDL_Scancode, std::string> boundKeys_;
  std::deque<std::string> keys_;
  // Digits the keypad typed as arrows, whose text events are still to come
  // (see KeyDown::swallowText), with the time of their key press. An input
  // method may deliver the text after later key presses, so they wait here
  // until their text arrives or a short time has passed.
  std::deque<std::pair<char, std::uint32_t>> keypadText_;
  bool lastPressRepeated_ = false;  // the text event that follows belongs to a repeat
};

}  // namespace velmor::sdl
