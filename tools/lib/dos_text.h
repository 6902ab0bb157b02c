#pragma once
// The game reads its text files line by line up to CR LF, and a bare line
// feed ends no line there. Sources in git have LF line ends; these turn them
// into the game's form.

#include <string>
#include <string_view>
#include <vector>

namespace velmor::tools {

// Every line end (LF, or CR LF already) becomes CR LF, and a last line
// without one gets one. Empty text stays empty.
std::string ToCrLf(std::string_view text);

// The lines of a source text, without their LF or CR LF.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace velmor::tools
