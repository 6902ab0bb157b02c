/*
 * Reads and writes doubles over character ranges that need no terminating zero. For reading, a
 * hand-written scan decides where the number ends, and strtod then converts a copy of just that
 * slice, so strtod's wider grammar (leading blanks, hexadecimal) never comes into play. For
 * writing, snprintf fills a private buffer that is copied out only if the text fits. Neither
 * direction touches the caller's value or output range on failure.
 */
#include "hosts/web/compat/decimal_number.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace velmor::web {
namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// ASCII only, whatever the locale; bytes outside A to Z pass through unchanged.
char Lower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

// True when [at, last) starts with `word`, letter case ignored.
bool StartsWithWord(const char* at, const char* last, std::string_view word) {
  // Comes before any character is read, since nothing past `last` may be touched. `word` itself
  // must be in lower case.
  if (last - at < static_cast<std::ptrdiff_t>(word.size())) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(at[i]) != word[i]) return false;
  }
  return true;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at `at`, or nullptr.
const char* EndOfSpecial(const char* at, const char* last) {
  // The longer word is tried first; otherwise "infinity" would end after three characters and
  // leave "inity" unread.
  if (StartsWithWord(at, last, "infinity")) return at + 8;
  if (StartsWithWord(at, last, "inf")) return at + 3;
  if (!StartsWithWord(at, last, "nan")) return nullptr;
  const char* end = at + 3;
  if (end < last && *end == '(') {
    const char* inside = end + 1;
    while (inside < last && (IsDigit(*inside) || *inside == '_' ||
                             (Lower(*inside) >= 'a' && Lower(*inside) <= 'z'))) {
      ++inside;
    }
    // Without the closing bracket only the word counts: "nan(12" ends just before the '('.
    if (inside < last && *inside == ')') return inside + 1;
  }
  return end;
}

}  // namespace

std::from_chars_result DecimalFromChars(const char* first, const char* last, double& value,
                                        std::chars_format format) {
  const char* at = first;
  const bool negative = at < last && *at == '-';
  if (negative) ++at;
  if (const char* end = EndOfSpecial(at, last)) {
    const bool isNan = Lower(*at) == 'n';
    const double special = isNan ? std::nan("") : std::numeric_limits<double>::infinity();
    // Returned before `format` is looked at, so these words are accepted even where an exponent is
    // required.
    value = negative ? -special : special;
    return {end, std::errc{}};
  }

  const char* digits = at;
  bool anyDigit = false;
  bool nonZeroDigit = false;
  while (at < last && IsDigit(*at)) {
    anyDigit = true;
    nonZeroDigit = nonZeroDigit || *at != '0';
    ++at;
  }
  if (at < last && *at == '.') {
    const char* afterPoint = at + 1;
    const char* scan = afterPoint;
    while (scan < last && IsDigit(*scan)) {
      nonZeroDigit = nonZeroDigit || *scan != '0';
      ++scan;
    }
    // A point with no digit on either side is no number; "5." is.
    if (anyDigit || scan > afterPoint) {
      anyDigit = true;
      at = scan;
    }
  }
  // Points back to `first`, not past a minus sign: a lone "-" consumes nothing.
  if (!anyDigit) return {first, std::errc::invalid_argument};

  const bool exponentAllowed = (format & std::chars_format::scientific) != std::chars_format{};
  // The general format includes the scientific bit, so there an exponent is optional; scientific
  // alone demands one. With fixed, "1e5" reads as 1 and stops at the 'e'.
  const bool exponentNeeded = format == std::chars_format::scientific;
  bool hasExponent = false;
  if (exponentAllowed && at < last && (*at == 'e' || *at == 'E')) {
    const char* scan = at + 1;
    if (scan < last && (*scan == '+' || *scan == '-')) ++scan;
    // The exponent is taken only once a digit is seen: in general format "2e+" gives 2 and leaves
    // "e+" unread.
    if (scan < last && IsDigit(*scan)) {
      while (scan < last && IsDigit(*scan)) ++scan;
      at = scan;
      hasExponent = true;
    }
  }
  if (exponentNeeded && !hasExponent) return {first, std::errc::invalid_argument};

  // strtod reads the text that was accepted, in the "C" locale's form: the
  // page never changes its locale, so the point is '.'.
  const std::string text(digits, at);
  errno = 0;
  const double magnitude = std::strtod(text.c_str(), nullptr);
  const bool overflow = std::isinf(magnitude);
  // Only digits before the exponent set nonZeroDigit, so "0e5" is a true zero while "1e-400" is
  // out of range. A subnormal result such as 1e-310 is not zero and is accepted.
  const bool underflow = magnitude == 0.0 && nonZeroDigit;
  if (overflow || underflow) return {at, std::errc::result_out_of_range};
  // The sign is applied last, so "-0" gives negative zero.
  value = negative ? -magnitude : magnitude;
  return {at, std::errc{}};
}

std::to_chars_result DecimalToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
  const char* pattern = format == std::chars_format::scientific ? "%.*e"
                        : format == std::chars_format::fixed    ? "%.*f"
                                                                : "%.*g";
  const std::ptrdiff_t room = last - first;
  // One more byte for the terminating zero that snprintf writes.
  std::string text(static_cast<std::size_t>(std::max<std::ptrdiff_t>(room, 0)) + 1, '\0');
  const int length = std::snprintf(text.data(), text.size(), pattern, precision, value);
  // snprintf returns the full length even when it cuts the text short. "1.50" fits a room of 4
  // exactly; with a room of 3 the length 4 is refused.
  if (length < 0 || length > room) return {last, std::errc::value_too_large};
  std::copy(text.begin(), text.begin() + length, first);
  return {first + length, std::errc{}};
}

}  // namespace velmor::web
