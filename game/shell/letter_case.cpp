/*
 * Applies the header's single-letter case rules to whole texts, byte by byte, so a text keeps its
 * length.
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

// `upper` must already be upper-cased: "ab" matches "AB", but no text matches "Ab".
bool EqualsWhenUpperCased(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (UpperCaseLetter(c) != upper[i]) return false;
  }
  return true;
}

std::string SectionHeader(std::string_view name) { return "//" + UpperCase(std::string(name)); }

}  // namespace velmor
