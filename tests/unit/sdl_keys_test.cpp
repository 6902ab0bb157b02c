// The window's key mapping, checked without opening a window. Built only
// when the window front end is.
#if VELMOR_HAVE_SDL

#include "hosts/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "game/host/keys.h"

namespace velmor::sdl {
namespace {

// Names the cases in the test output after their `name` field.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

const std::string kUp(keys::kUp);
const std::string kDown(keys::kDown);
const std::string kLeft(keys::kLeft);
const std::string kRight(keys::kRight);

struct KeyDownCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode symbol;
  Uint16 modifiers;
  std::string key;
  WindowKey windowKey;
  char swallowText;
};

class MapKeyDownTest : public testing::TestWithParam<KeyDownCase> {};

TEST_P(MapKeyDownTest, GivesTheGamesKey) {
  const KeyDownCase& c = GetParam();
  const KeyDown down = MapKeyDown(c.scancode, c.symbol, c.modifiers);
  EXPECT_EQ(down.key, c.key);
  EXPECT_EQ(down.windowKey, c.windowKey);
  EXPECT_EQ(down.swallowText, c.swallowText);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapKeyDownTest,
    testing::Values(
        KeyDownCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, kUp, WindowKey::None, 0},
        KeyDownCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, kDown, WindowKey::None, 0},
        KeyDownCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, kLeft, WindowKey::None, 0},
        KeyDownCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, kRight, WindowKey::None, 0},
        KeyDownCase{"ShiftUp", SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT, kUp, WindowKey::None, 0},
        // With Num Lock off the layout may name the keypad keys as arrows or
        // as keypad digits; the physical key decides.
        KeyDownCase{"Keypad8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, kUp, WindowKey::None, '8'},
        KeyDownCase{"Keypad8AsArrow", SDL_SCANCODE_KP_8, SDLK_UP, KMOD_NONE, kUp, WindowKey::None,
                    '8'},
        KeyDownCase{"Keypad2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, kDown, WindowKey::None,
                    '2'},
        KeyDownCase{"Keypad4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, kLeft, WindowKey::None,
                    '4'},
        KeyDownCase{"Keypad6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, kRight, WindowKey::None,
                    '6'},
        // With Num Lock on the digit also comes as text, which must not
        // reach the game as a second key.
        KeyDownCase{"NumLockKeypad8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, kUp, WindowKey::None,
                    '8'},
        KeyDownCase{"NumLockKeypad2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, kDown,
                    WindowKey::None, '2'},
        KeyDownCase{"NumLockKeypad4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, kLeft,
                    WindowKey::None, '4'},
        KeyDownCase{"NumLockKeypad6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, kRight,
                    WindowKey::None, '6'},
        KeyDownCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, std::string(keys::kEnter),
                    WindowKey::None, 0},
        KeyDownCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM,
                    std::string(keys::kEnter), WindowKey::None, 0},
        KeyDownCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE,
                    std::string(keys::kEscape), WindowKey::None, 0},
        KeyDownCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE,
                    std::string(keys::kBackspace), WindowKey::None, 0},
        KeyDownCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, std::string(keys::kTab),
                    WindowKey::None, 0},
        // Escape moved onto Caps Lock by the layout is still Escape.
        KeyDownCase{"EscapeOnCapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, KMOD_NONE,
                    std::string(keys::kEscape), WindowKey::None, 0},
        KeyDownCase{"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, "",
                    WindowKey::ToggleFullscreen, 0},
        KeyDownCase{"AltKeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, "",
                    WindowKey::ToggleFullscreen, 0},
        KeyDownCase{"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, "", WindowKey::ToggleFullscreen,
                    0},
        // The other extended keys of a DOS keyboard: character 0, then the
        // scan code, whatever modifier is held.
        KeyDownCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, std::string(keys::kFunctionKeys[0]),
                    WindowKey::None, 0},
        KeyDownCase{"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE,
                    std::string(keys::kFunctionKeys[9]), WindowKey::None, 0},
        KeyDownCase{"ShiftF6", SDL_SCANCODE_F6, SDLK_F6, KMOD_LSHIFT,
                    std::string(keys::kFunctionKeys[5]), WindowKey::None, 0},
        // F5 and F9 save and load snapshots, F8 reloads the world: no key
        // for the game.
        KeyDownCase{"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, "", WindowKey::SaveSnapshot, 0},
        KeyDownCase{"F8", SDL_SCANCODE_F8, SDLK_F8, KMOD_NONE, "", WindowKey::ReloadWorld, 0},
        KeyDownCase{"F9", SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE, "", WindowKey::LoadSnapshot, 0},
        KeyDownCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, std::string(keys::kHome),
                    WindowKey::None, 0},
        KeyDownCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, std::string(keys::kEnd),
                    WindowKey::None, 0},
        KeyDownCase{"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE,
                    std::string(keys::kPageUp), WindowKey::None, 0},
        KeyDownCase{"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE,
                    std::string(keys::kPageDown), WindowKey::None, 0},
        KeyDownCase{"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE,
                    std::string(keys::kInsert), WindowKey::None, 0},
        KeyDownCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE,
                    std::string(keys::kDelete), WindowKey::None, 0},
        // Ctrl and a letter: the control characters 1 to 26, by the letter
        // the layout gives the key.
        KeyDownCase{"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, keys::CtrlLetter('a'),
                    WindowKey::None, 0},
        KeyDownCase{"CtrlZ", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, keys::CtrlLetter('z'),
                    WindowKey::None, 0},
        KeyDownCase{"CtrlShiftZOnAGermanLayout", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT,
                    keys::CtrlLetter('z'), WindowKey::None, 0},
        // Ctrl and Alt together type characters on some layouts (AltGr).
        KeyDownCase{"CtrlAltQ", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, "", WindowKey::None,
                    0},
        KeyDownCase{"CtrlDigit", SDL_SCANCODE_7, SDLK_7, KMOD_LCTRL, "", WindowKey::None, 0},
        // Letters, digits and the space bar arrive as text, not as presses.
        KeyDownCase{"Letter", SDL_SCANCODE_M, SDLK_m, KMOD_NONE, "", WindowKey::None, 0},
        KeyDownCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, "", WindowKey::None, 0},
        KeyDownCase{"Keypad5", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, "", WindowKey::None, 0}),
    CaseName<KeyDownCase>);

// F12 takes a screen shot and gives the game nothing, with or without Shift.
TEST(MapKeyDown, F12TakesAScreenShotAndGivesNoKey) {
  for (const Uint16 modifiers : {Uint16{KMOD_NONE}, Uint16{KMOD_LSHIFT}}) {
    const KeyDown down = MapKeyDown(SDL_SCANCODE_F12, SDLK_F12, modifiers);
    EXPECT_EQ(down.windowKey, WindowKey::Screenshot);
    EXPECT_EQ(down.key, "");
  }
}

struct TextCase {
  const char* name;
  std::string utf8;
  std::string keys;
};

class TextKeysTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextKeysTest, KeepsPrintableAscii) { EXPECT_EQ(TextKeys(GetParam().utf8), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(Texts, TextKeysTest,
                         testing::Values(TextCase{"Lower", "m", "m"}, TextCase{"Upper", "M", "M"},
                                         TextCase{"Space", " ", " "}, TextCase{"Tilde", "~", "~"},
                                         TextCase{"Several", "ab7", "ab7"},
                                         // Non-ASCII characters are dropped whole, every byte.
                                         TextCase{"Umlaut", "\xc3\xa4", ""},
                                         TextCase{"MixedWord", "h\xc3\xa9llo", "hllo"},
                                         TextCase{"Euro", "\xe2\x82\xac", ""},
                                         TextCase{"Delete", "\x7f", ""}),
                         CaseName<TextCase>);

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
