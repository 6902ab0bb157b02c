#pragma once
// The keys the game, the battle program and the front ends name, in the
// form ReadKey and WaitKey return them (host.h): one character for an
// ordinary key, character 0 and the scan-code character for an extended key.

#include <string_view>

namespace velmor::keys {

inline constexpr std::string_view kUp{"\0H", 2};
inline constexpr std::string_view kDown{"\0P", 2};
inline constexpr std::string_view kLeft{"\0K", 2};
inline constexpr std::string_view kRight{"\0M", 2};
inline constexpr std::string_view kEnter{"\r"};
inline constexpr std::string_view kEscape{"\x1b"};
inline constexpr std::string_view kBackspace{"\b"};
inline constexpr std::string_view kTab{"\t"};
inline constexpr std::string_view kSpace{" "};

}  // namespace velmor::keys
