#include "hosts/sdl/sdl_keys.h"

#include "hosts/run_files/key_script.h"

namespace velmor::sdl {
namespace {

// A key in WaitKey's form, by the key script token that names it: the codes
// are written down once, in key_script.cpp.
std::string KeyNamed(std::string_view token) { return run_files::KeyOfToken(token).value(); }

struct Arrow {
  SDL_Scancode arrowKey;
  SDL_Scancode keypadKey;
  char keypadDigit;  // what the keypad key types with Num Lock on
  std::string_view token;
};

constexpr Arrow kArrows[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, '8', "up"},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, '2', "down"},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, '4', "left"},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, '6', "right"},
};

// The window's own keys, by symbol. A new one goes here and into WindowKey.
struct WindowKeyName {
  SDL_Keycode symbol;
  WindowKey key;
};

constexpr WindowKeyName kWindowKeys[] = {
    {SDLK_F5, WindowKey::SaveSnapshot}, {SDLK_F8, WindowKey::ReloadWorld},
    {SDLK_F9, WindowKey::LoadSnapshot}, {SDLK_F11, WindowKey::ToggleFullscreen},
    {SDLK_F12, WindowKey::Screenshot},
};

// The other keys the game is given, by symbol (F5, F8 and F9 are the window's).
struct GameKey {
  SDL_Keycode symbol;
  std::string_view token;
};

constexpr GameKey kGameKeys[] = {
    {SDLK_F1, "f1"},       {SDLK_F2, "f2"},         {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},       {SDLK_F6, "f6"},         {SDLK_F7, "f7"},
    {SDLK_F10, "f10"},     {SDLK_HOME, "home"},     {SDLK_END, "end"},
    {SDLK_PAGEUP, "pgup"}, {SDLK_PAGEDOWN, "pgdn"}, {SDLK_INSERT, "ins"},
    {SDLK_DELETE, "del"},  {SDLK_ESCAPE, "esc"},    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
};

}  // namespace

KeyDown MapKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
  // Arrows go by the physical key, so the keypad walks the hero whether Num
  // Lock is on or off and whatever symbol the layout puts on it.
  for (const Arrow& arrow : kArrows) {
    if (scancode == arrow.arrowKey) return {KeyNamed(arrow.token), WindowKey::None, 0};
    if (scancode == arrow.keypadKey) {
      // The digit's text may follow whatever Num Lock state SDL reports: the
      // state it keeps can lag behind the one the text was typed with. A
      // text that never comes is forgotten after a moment.
      return {KeyNamed(arrow.token), WindowKey::None, arrow.keypadDigit};
    }
  }
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool enter = symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER || symbol == SDLK_RETURN2 ||
                     scancode == SDL_SCANCODE_KP_ENTER;
  if (enter) {
    return alt ? KeyDown{"", WindowKey::ToggleFullscreen, 0}
               : KeyDown{KeyNamed("enter"), WindowKey::None, 0};
  }
  // The other keys go by symbol, so a layout that moves Escape elsewhere
  // still has it.
  for (const WindowKeyName& windowKey : kWindowKeys) {
    if (symbol == windowKey.symbol) return {"", windowKey.key, 0};
  }
  for (const GameKey& key : kGameKeys) {
    if (symbol == key.symbol) return {KeyNamed(key.token), WindowKey::None, 0};
  }
  if (ctrl && !alt && symbol >= SDLK_a && symbol <= SDLK_z) {
    return {KeyNamed("ctrl+" + std::string(1, static_cast<char>(symbol))), WindowKey::None, 0};
  }
  return {};
}

std::string TextKeys(std::string_view utf8) {
  std::string keys;
  for (const char byte : utf8) {
    const auto code = static_cast<unsigned char>(byte);
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so this
    // drops whole non-ASCII characters.
    if (code >= 32 && code < 127) keys += byte;
  }
  return keys;
}

}  // namespace velmor::sdl
