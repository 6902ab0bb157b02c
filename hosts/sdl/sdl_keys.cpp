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

// The window's own keys, by symbol. A new one goes here and into HostKey.
struct HostKeyName {
  SDL_Keycode symbol;
  HostKey host;
};

constexpr HostKeyName kHostKeys[] = {
    {SDLK_F11, HostKey::ToggleFullscreen},
    {SDLK_F12, HostKey::Screenshot},
};

// The other extended keys the game is given, by symbol, with their scan
// codes.
struct ExtendedKey {
  SDL_Keycode symbol;
  char scanCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 0x3B},    {SDLK_F2, 0x3C},      {SDLK_F3, 0x3D},    {SDLK_F4, 0x3E},
    {SDLK_F5, 0x3F},    {SDLK_F6, 0x40},      {SDLK_F7, 0x41},    {SDLK_F8, 0x42},
    {SDLK_F9, 0x43},    {SDLK_F10, 0x44},     {SDLK_HOME, 'G'},   {SDLK_END, 'O'},
    {SDLK_PAGEUP, 'I'}, {SDLK_PAGEDOWN, 'Q'}, {SDLK_INSERT, 'R'}, {SDLK_DELETE, 'S'},
};

}  // namespace

KeyDown MapKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
  // Arrows go by the physical key, so the keypad walks the hero whether Num
  // Lock is on or off and whatever symbol the layout puts on it.
  for (const Arrow& arrow : kArrows) {
    if (scancode == arrow.arrowKey) return {Extended(arrow.scanCode), HostKey::None, 0};
    if (scancode == arrow.keypadKey) {
      // The digit's text may follow whatever Num Lock state SDL reports: the
      // state it keeps can lag behind the one the text was typed with. A
      // text that never comes is forgotten after a moment.
      return {Extended(arrow.scanCode), HostKey::None, arrow.keypadDigit};
    }
  }
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool enter = symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER || symbol == SDLK_RETURN2 ||
                     scancode == SDL_SCANCODE_KP_ENTER;
  if (enter)
    return alt ? KeyDown{"", HostKey::ToggleFullscreen, 0} : KeyDown{"\r", HostKey::None, 0};
  // The other keys go by symbol, so a layout that moves Escape elsewhere
  // still has it.
  for (const HostKeyName& hostKey : kHostKeys) {
    if (symbol == hostKey.symbol) return {"", hostKey.host, 0};
  }
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (symbol == extended.symbol) return {Extended(extended.scanCode), HostKey::None, 0};
  }
  if (ctrl && !alt && symbol >= SDLK_a && symbol <= SDLK_z) {
    return {std::string(1, static_cast<char>(symbol - SDLK_a + 1)), HostKey::None, 0};
  }
  switch (symbol) {
    case SDLK_ESCAPE:
      return {"\x1b", HostKey::None, 0};
    case SDLK_BACKSPACE:
      return {"\b", HostKey::None, 0};
    case SDLK_TAB:
      return {"\t", HostKey::None, 0};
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
