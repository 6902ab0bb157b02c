#pragma once
// The letter case rule of the game and of DOS names, and the section
// headers of the game's files that are found by it. The machine takes its
// DOS names by the same rule (the layer table lets it include this file).

#include <string>
#include <string_view>

namespace velmor {

// The letter case rule of the game and of DOS names: a-z as A-Z, every other
// byte unchanged. Every case-blind comparison goes through these.
constexpr char UpperCaseLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerCaseLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

// `text` upper-cased equals `upper`, without making the upper-cased copy:
// the section searches compare every line or field of a file this way.
bool EqualsWhenUpperCased(std::string_view text, std::string_view upper);

// The line that opens the section of `name` in portal.dat, rndbattl.dat and
// speech.dat and in the menu table: "//" and the name, upper-cased, to be
// compared with EqualsWhenUpperCased.
std::string SectionHeader(std::string_view name);

// EqualsWhenUpperCased(line, SectionHeader(name)) without making the header:
// for the searches that meet a new name at every line.
bool OpensSectionOf(std::string_view line, std::string_view name);

}  // namespace velmor
