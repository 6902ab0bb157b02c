#pragma once
// The keys the game, the battle program, the key scripts and the window
// name, in the form WaitKey returns them (host.h): one character
// for an ordinary key, character 0 and the scan-code character for an
// extended key, the control characters 1 (A) to 26 (Z) for Ctrl and a letter.

#include <array>
#include <string>
#include <string_view>

namespace velmor::keys {

inline constexpr std::string_view kUp{"\0H", 2};
inline constexpr std::string_view kDown{"\0P", 2};
inline constexpr std::string_view kLeft{"\0K", 2};
inline constexpr std::string_view kRight{"\0M", 2};
inline constexpr std::string_view kHome{"\0G", 2};
inline constexpr std::string_view kEnd{"\0O", 2};
inline constexpr std::string_view kPageUp{"\0I", 2};
inline constexpr std::string_view kPageDown{"\0Q", 2};
inline constexpr std::string_view kInsert{"\0R", 2};
inline constexpr std::string_view kDelete{"\0S", 2};
// F1 to F10: the scan codes 0x3B to 0x44.
inline constexpr std::array<std::string_view, 10> kFunctionKeys = {{
    {"\0\x3b", 2},
    {"\0\x3c", 2},
    {"\0\x3d", 2},
    {"\0\x3e", 2},
    {"\0\x3f", 2},
    {"\0\x40", 2},
    {"\0\x41", 2},
    {"\0\x42", 2},
    {"\0\x43", 2},
    {"\0\x44", 2},
}};
inline constexpr std::string_view kEnter{"\r"};
inline constexpr std::string_view kEscape{"\x1b"};
inline constexpr std::string_view kBackspace{"\b"};
inline constexpr std::string_view kTab{"\t"};
inline constexpr std::string_view kSpace{" "};

// Ctrl and a letter, a to z.
inline std::string CtrlLetter(char letter) {
  return std::string(1, static_cast<char>(letter - 'a' + 1));
}

}  // namespace velmor::keys
