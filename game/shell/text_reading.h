#pragma once
// The two ways the game reads its DOS text files, one field or one line at a
// time, and the one way it writes them.

#include <string>
#include <string_view>

#include "game/host/host.h"

namespace velmor {

inline constexpr int kCtrlZ = 0x1A;

// True when nothing is left to read, and also in front of a Ctrl-Z.
bool AtEnd(FileNumber file);

// Everything up to the line end (CR LF, or a CR alone); the line end is
// consumed. A bare LF belongs to the line. "Input past end of file" at the
// end.
std::string ReadLine(FileNumber file);

// One comma- or line-separated field: leading blanks skipped, a quoted field
// taken up to its closing quote, trailing blanks kept; line feeds dropped.
std::string ReadField(FileNumber file);

// One numeric field, ended by a blank, a comma or a line end; converted with
// ParseNumber. A line end met first gives 0.
double ReadFieldNumber(FileNumber file);

// The searches for a section header: read lines (fields) as ReadLine
// (ReadField) does until one that, upper-cased, equals `upper`, and leave the
// file after it: true. When the end of the file (or a Ctrl-Z) comes first,
// false, with the file at that end. A search begun at the end is "Input past
// end of file", as the read would be.
bool SkipLinesPast(FileNumber file, std::string_view upper);
bool SkipFieldsPast(FileNumber file, std::string_view upper);

// The text and CR LF.
void WriteLine(FileNumber file, std::string_view text);

}  // namespace velmor
