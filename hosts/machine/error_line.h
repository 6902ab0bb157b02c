#pragma once
// A line of text for the player on standard error, as the programs write
// their one-line reasons. It is written through the C library rather than
// iostreams: on the web page a single std::cerr carries the C++ library's
// whole locale machinery into the module, a third of its size.

#include <string_view>

namespace velmor::machine {

// Writes `text` and a newline to standard error.
void WriteErrorLine(std::string_view text);

}  // namespace velmor::machine
