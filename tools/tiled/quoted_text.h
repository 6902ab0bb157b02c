#pragma once
// A value of a Tiled file quoted in a message, cut short so that a hostile
// file cannot make a message of its whole self.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::tools {

inline constexpr std::size_t kLongestQuote = 40;

inline std::string Quoted(std::string_view text) {
  if (text.size() <= kLongestQuote) return std::string(text);
  return std::string(text.substr(0, kLongestQuote)) + "...";
}

}  // namespace velmor::tools
