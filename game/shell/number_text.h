#pragma once
// The number rules every file and every printed number goes through.

#include <string>
#include <string_view>

#include "game/shell/game_state.h"

namespace velmor {

// The longest prefix of `text` that forms a number, ignoring blanks, tabs and
// line feeds anywhere: optional sign, digits with an optional point, an
// optional exponent (E or D); also "&H" hexadecimal and "&O" or "&" octal
// (see ParseRadix for their widths). Text that starts with no number gives
// 0. Never fails: a decimal beyond the range of a double gives an infinity,
// which ToNumber refuses when it is stored.
double ParseNumber(std::string_view text);

// The shortest form of a single-precision value: a leading blank for values
// >= 0, a minus sign otherwise; at most seven significant digits; exponent
// form only when seven digits cannot show the value without it.
std::string FormatNumber(Number value);

// Nearest integer, an exact half going to the even neighbour.
double RoundHalfEven(double value);

// A number stored into a single-precision value: rounded to the nearest
// single; one beyond its range (about 3.4E+38), or an infinity, stops the
// program with "Overflow" rather than becoming an infinity.
Number ToNumber(double value);

// A number stored into a 16-bit integer: rounded half to even; values that
// do not fit stop the program with "Overflow".
Integer ToInteger(double value);

}  // namespace velmor
