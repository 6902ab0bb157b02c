#pragma once
// Reading a decimal number as std::from_chars does for a double: the longest
// prefix that is a number in the given format, no leading blanks or '+',
// "inf", "infinity" and "nan" in any letter case, the value left alone and
// result_out_of_range when it is too large for a double, or too small to
// differ from 0. The C++ library of the web build's compiler lacks the
// floating-point from_chars, which the game's number reading relies on; the
// web build puts this in its place (std_compat.h).

#include <charconv>

namespace velmor::web {

std::from_chars_result DecimalFromChars(const char* first, const char* last, double& value,
                                        std::chars_format format);

// Writing a double as std::to_chars does with a format and a precision:
// printf's %.*e, %.*f or %.*g, which round correctly. value_too_large when
// the text does not fit.
std::to_chars_result DecimalToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision);

}  // namespace velmor::web
