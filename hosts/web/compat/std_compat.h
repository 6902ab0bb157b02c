#pragma once
// Included before every source of the web build (scripts/web.sh): the
// C++17/20 library pieces the game and the machine use that the C++ library
// of that compiler does not have yet. Native builds never see this file.

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "hosts/web/compat/decimal_number.h"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return velmor::web::DecimalFromChars(first, last, value, format);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return velmor::web::DecimalToChars(first, last, value, format, precision);
}

}  // namespace std

#endif
