#pragma once
// What the fight says, in lines of at most kMessageColumns characters,
// with the monster's name and plain numbers: "The grey wolf hits you for 3."

#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/hero_record.h"

namespace velmor::battle {

inline constexpr std::size_t kMessageColumns = 38;

// "Grey Wolf" -> "the grey wolf".
std::string TheMonster(std::string_view name);

// `text` broken at blanks into lines of at most kMessageColumns.
std::vector<std::string> Wrapped(std::string_view text);

std::vector<std::string> OpeningLines(std::string_view monster, int recovered);
std::vector<std::string> RoundLines(std::string_view monster, const RoundReport& report);
std::vector<std::string> EndLines(std::string_view monster, const Aftermath& after);

}  // namespace velmor::battle
