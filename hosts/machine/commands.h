#pragma once
// The commands of the host's command interpreter (RunCommand), one file
// each. Each takes the rest of the line after its own name and prints its
// messages on the screen; only a failing output redirection raises.

#include <string>
#include <string_view>
#include <vector>

namespace velmor::machine {

// "cd" and "cd PATH".
void ChangeDirectory(std::string_view argument);

// "dir PATTERN /b /od > FILE".
void ListDirectory(std::string_view arguments);

// The line's words: runs of characters between blanks and tabs.
std::vector<std::string> SplitWords(std::string_view line);

// The message lines the interpreter shows, each ending the line.
void PrintLine(std::string_view text);

}  // namespace velmor::machine
