#pragma once
// The lines of the battle program's own text files (passtuff.tmp as it
// reads it, hero.rec): each ended by a line feed, a carriage return before
// it dropped; a last line without one is kept.

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace velmor::battle {

// At most `most` lines from the start of `text`.
std::vector<std::string_view> BattleFileLines(
    std::string_view text, std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace velmor::battle
