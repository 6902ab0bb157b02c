#include "hosts/sdl/sdl_keys.h"

namespace velmor::machine {
namespace {

// The extended keys: character 0, then the key's scan-code character.
std::string Extended(char scanCode) { return std::string{'\0', scanCode}; }

struct Arrow {
  SDL_Scancode arrowKey;
  SDL_Scancode keypadKey;
  char keypadDigit;  // what the keypad key types with Num Lock on
  char scanCode;
};

constexpr Arrow kArrows[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, '8', 'H'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, '2', 'P'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, '4', 'K'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, '6', 'M'},
};

}  // namespace

KeyDown MapKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
  // Arrows go by the physical key, so the keypad walks the hero whether Num
  // Lock is on or off and whatever symbol the layout puts on it.
  for (const Arrow& arrow : kArrows) {
    if (scancode == arrow.arrowKey) return {Extended(arrow.scanCode), false, 0};
    if (scancode == arrow.keypadKey) {
      // The digit's text may follow whatever Num Lock state SDL reports: the
      // state it keeps can lag behind the one the text was typed with. A
      // text that never comes is forgotten after a moment.
      return {Extended(arrow.scanCode), false, arrow.keypadDigit};
    }
  }
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool enter = symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER || symbol == SDLK_RETURN2 ||
                     scancode == SDL_SCANCODE_KP_ENTER;
  if (enter) return alt ? KeyDown{"", true, 0} : KeyDown{"\r", false, 0};
  // The other keys go by symbol, so a layout that moves Escape elsewhere
  // still has it.
  switch (symbol) {
    case SDLK_F11:
      return {"", true, 0};
    case SDLK_F12:
      return {"", false, 0, true};
    case SDLK_ESCAPE:
      return {"\x1b", false, 0};
    case SDLK_BACKSPACE:
      return {"\b", false, 0};
    case SDLK_TAB:
      return {"\t", false, 0};
    default:
      return {};
  }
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

}  // namespace velmor::machine
