#pragma once

#include <string>

namespace velmor {

// Letters a-z as A-Z; every other byte unchanged. Every case-blind
// comparison of the game goes through this.
std::string UpperCase(std::string text);

}  // namespace velmor
