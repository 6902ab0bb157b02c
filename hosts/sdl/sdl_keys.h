#pragma once
// How the window's keyboard events become keys in WaitKey's form. Kept free
// of any window so that the mapping can be checked on its own.

#include <SDL2/SDL_keyboard.h>

#include <string>
#include <string_view>

namespace velmor::sdl {

// The keys the window keeps for itself: they give the game nothing.
enum class WindowKey {
  None,
  ToggleFullscreen,  // Alt+Enter or F11: full screen or a window
  Screenshot,        // F12: the screen as a screen shot (see screenshot_folder.h)
  SaveSnapshot,      // F5: a snapshot of the machine (snapshot_slots.h)
  LoadSnapshot,      // F9: the newest snapshot back
  ReloadWorld,       // F8: the world's files read anew (world_reload_watch.h)
};

struct KeyDown {
  // The key for the game: "" when the press gives none (letters and other
  // typed characters arrive as text instead, see TextKeys).
  std::string key;
  WindowKey windowKey = WindowKey::None;
  // The text event this press is about to send, which must be dropped: with
  // Num Lock on, keypad 8 sends "8" as text as well as being the up arrow.
  char swallowText = 0;
};

// A key press as the window reports it: the physical key, the symbol the
// keyboard layout gives it, and the modifiers held.
//
// The game gets what a DOS keyboard gives: the arrows, F1 to F10, Home,
// End, Page Up, Page Down, Insert and Delete as extended keys (character 0,
// then the scan code), whatever modifier is held; Enter, Escape, Backspace
// and Tab as characters 13, 27, 8 and 9; Ctrl with a letter (without Alt,
// which some layouts use with Ctrl to type characters) as the control
// characters 1 to 26.
KeyDown MapKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers);

// Typed text (UTF-8) as keys, one character each. Only printable ASCII
// reaches the game: the DOS character set of the data files is not UTF-8,
// and anything else would print as a box.
std::string TextKeys(std::string_view utf8);

}  // namespace velmor::sdl
