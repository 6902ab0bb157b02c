#pragma once
// The hero's four sprites, by the way he faces (1 up, 2 right, 3 down,
// 4 left): what the loop draws at the end of every pass.

#include <array>

namespace velmor {

inline constexpr std::array<const char*, 4> kHeroSprites = {
    "tiles\\chars\\ashup.grh",
    "tiles\\chars\\ashrt.grh",
    "tiles\\chars\\ashdn.grh",
    "tiles\\chars\\ashlt.grh",
};

}  // namespace velmor
