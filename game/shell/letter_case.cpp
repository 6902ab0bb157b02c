/*
 * Changes and compares text byte by byte through the header's two letter functions, so length
 * never changes and no locale plays a part.
 */
#include "game/shell/letter_case.h"

namespace velmor {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    c = UpperCaseLetter(c);
  }
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    c = LowerCaseLetter(c);
  }
  return text;
}

bool EqualsWhenUpperCased(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only `text` is folded, so an `upper` holding a-z never matches: "ab" against "Ab" fails at
    // 'b'.
    if (UpperCaseLetter(c) != upper[i]) return false;
  }
  return true;
}

std::string SectionHeader(std::string_view name) { return "//" + UpperCase(std::string(name)); }

bool OpensSectionOf(std::string_view line, std::string_view name) {
  constexpr std::string_view kOpening = "//";
  // Equal length keeps the indexing below inside `line`: for "frst1" only seven-byte lines go on.
  if (line.size() != kOpening.size() + name.size() || !line.starts_with(kOpening)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperCaseLetter(line[kOpening.size() + i]) != UpperCaseLetter(name[i])) return false;
  }
  return true;
}

}  // namespace velmor
