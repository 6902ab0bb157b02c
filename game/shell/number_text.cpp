#include "game/shell/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "game/host/dos_error.h"
#include "game/shell/letter_case.h"

namespace velmor {
namespace {

bool IsIgnorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with the characters a number may be written across removed, so
// "1 2" reads as 12.
std::string Compact(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsIgnorable(c)) compact.push_back(c);
  }
  return compact;
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char u = UpperCaseLetter(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return 99;
}

// "&H..." and "&O..." (or "&..."): the width goes by the value, not by the
// number of digits written (leading zeros do not count). A value up to
// &HFFFF (&O177777) is read as a signed 16-bit value and one up to
// &HFFFFFFFF (&O37777777777) as a signed 32-bit value, as the old
// interpreters did, so "&HFFFF" is -1 and "&H10000" 65536. A larger value
// keeps its plain, positive value; stored files rely on all three.
double ParseRadix(std::string_view digits, int radix) {
  double value = 0;
  std::uint64_t bits = 0;
  bool wide = false;
  std::size_t used = 0;
  for (char c : digits) {
    const int digit = DigitValue(c);
    if (digit >= radix) break;
    value = value * radix + digit;
    if (!wide) {
      bits = bits * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
      if (bits > 0xFFFFFFFFu) wide = true;
    }
    ++used;
  }
  if (used == 0) return 0;
  if (wide) return value;
  if (bits <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

double ParseDecimal(std::string_view text) {
  // Collect the longest prefix that forms a number, in a form from_chars
  // accepts (D exponents become E).
  std::string number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  bool digits = false;
  while (i < text.size() && IsDigit(text[i])) {
    number.push_back(text[i++]);
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number.push_back('.');
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      number.push_back(text[i++]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < text.size() && (UpperCaseLetter(text[i]) == 'E' || UpperCaseLetter(text[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    bool exponentDigits = false;
    while (j < text.size() && IsDigit(text[j])) {
      exponent.push_back(text[j++]);
      exponentDigits = true;
    }
    // An exponent letter without digits is simply where the number stops.
    if (exponentDigits) number += exponent;
  }
  double value = 0;
  const char* begin = number.data();
  const char* end = begin + number.size();
  if (*begin == '-' && end - begin > 1 && begin[1] == '.') {
    // from_chars wants a digit before the point.
    number.insert(1, "0");
    begin = number.data();
    end = begin + number.size();
  } else if (*begin == '.') {
    number.insert(0, "0");
    begin = number.data();
    end = begin + number.size();
  }
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for any number the game holds, or too small to differ from 0.
    const bool negative = number[0] == '-';
    const bool tiny = number.find("e-") != std::string::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  return value;
}

}  // namespace

double ParseNumber(std::string_view text) {
  // Most numbers of the game's files are a few plain digits, a sign before
  // them at most (a row, a column, a count): those are their value exactly,
  // with no copy made. Fifteen digits always fit a double's 53 bits.
  constexpr std::size_t kExactDigits = 15;
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative || text.starts_with('+') ? text.substr(1) : text;
  if (!digits.empty() && digits.size() <= kExactDigits &&
      std::all_of(digits.begin(), digits.end(), IsDigit)) {
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return negative ? -static_cast<double>(value) : static_cast<double>(value);
  }
  const std::string compact = Compact(text);
  std::string_view rest = compact;
  if (rest.size() >= 1 && rest[0] == '&') {
    if (rest.size() >= 2 && UpperCaseLetter(rest[1]) == 'H') return ParseRadix(rest.substr(2), 16);
    if (rest.size() >= 2 && UpperCaseLetter(rest[1]) == 'O') return ParseRadix(rest.substr(2), 8);
    return ParseRadix(rest.substr(1), 8);
  }
  return ParseDecimal(rest);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

Number ToNumber(double value) {
  // Half a unit in the last place above the largest single: from there on
  // the nearest single would be an infinity.
  constexpr double kFirstOverflow =
      static_cast<double>(std::numeric_limits<Number>::max()) + 0x1p103;
  if (!(std::fabs(value) < kFirstOverflow)) RaiseError(DosError::Overflow);
  return static_cast<Number>(value);
}

Integer ToInteger(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -32768 && rounded <= 32767)) RaiseError(DosError::Overflow);
  return static_cast<Integer>(rounded);
}

namespace {

// Digits of |value| rounded to `precision` significant digits, and the
// decimal exponent of the first of them.
struct Digits {
  std::string digits;  // no trailing zeros, at least one digit
  int exponent = 0;    // value = 0.d1d2d3... * 10^(exponent + 1)
};

Digits SignificantDigits(double magnitude, int precision) {
  // to_chars in scientific form gives correctly rounded digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, precision - 1);
  std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  Digits out;
  for (std::size_t i = 0; i < e; ++i) {
    if (IsDigit(text[i])) out.digits.push_back(text[i]);
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  out.exponent = exponent;
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

}  // namespace

std::string FormatNumber(Number value) {
  const double v = value;
  // A whole number of at most seven digits (the hero's row and column at
  // every step) is its digits behind the sign, which the general way below
  // also gives, at a tenth of its cost.
  constexpr double kFixedLimit = 1e7;
  if (v == std::floor(v) && std::fabs(v) < kFixedLimit) {
    char digits[16];
    digits[0] = v < 0 ? '-' : ' ';
    const auto written =
        std::to_chars(digits + 1, digits + sizeof digits, static_cast<std::int64_t>(std::fabs(v)));
    return std::string(digits, written.ptr);
  }
  std::string out = v < 0 ? "-" : " ";
  if (std::isnan(v)) return out + "NaN";
  if (std::isinf(v)) return out + "Inf";
  const double magnitude = std::fabs(v);
  if (magnitude == 0) return " 0";
  const Digits d = SignificantDigits(magnitude, 7);
  const int digitCount = static_cast<int>(d.digits.size());
  // Fixed notation needs the digits before the point (exponent + 1 of them,
  // zeros included) or, for values below 1, the zeros after the point
  // followed by the digits. Seven digits at most; otherwise exponent form.
  const int fixedDigits =
      d.exponent >= 0 ? std::max(d.exponent + 1, digitCount) : -d.exponent - 1 + digitCount;
  if (fixedDigits <= 7) {
    if (d.exponent >= 0) {
      const int integerDigits = d.exponent + 1;
      for (int i = 0; i < integerDigits; ++i) {
        out.push_back(i < digitCount ? d.digits[static_cast<std::size_t>(i)] : '0');
      }
      if (digitCount > integerDigits) {
        out.push_back('.');
        out += d.digits.substr(static_cast<std::size_t>(integerDigits));
      }
    } else {
      out.push_back('.');
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += d.digits;
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (digitCount > 1) {
    out.push_back('.');
    out += d.digits.substr(1);
  }
  out.push_back('E');
  out.push_back(d.exponent < 0 ? '-' : '+');
  const int absExponent = d.exponent < 0 ? -d.exponent : d.exponent;
  if (absExponent < 10) out.push_back('0');
  out += std::to_string(absExponent);
  return out;
}

}  // namespace velmor
