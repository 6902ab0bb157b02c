#pragma once

#include <string>
#include <string_view>

namespace velmor {

// Letters a-z as A-Z; every other byte unchanged. Every case-blind
// comparison of the game goes through this.
std::string UpperCase(std::string text);

// `text` upper-cased equals `upper`, without making the upper-cased copy:
// the section searches compare every line or field of a file this way.
bool EqualsWhenUpperCased(std::string_view text, std::string_view upper);

// The line that opens the section of `name` in portal.dat, rndbattl.dat and
// speech.dat and in the menu table: "//" and the name, upper-cased, to be
// compared with EqualsWhenUpperCased.
std::string SectionHeader(std::string_view name);

}  // namespace velmor
