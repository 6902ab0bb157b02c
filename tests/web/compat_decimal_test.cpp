// The web build's stand-ins for the floating-point from_chars and to_chars
// (hosts/web/compat) against the real ones of this C++ library, on the
// texts the game's files and its number printing give them and on the
// edges of the standard's rules.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "hosts/web/compat/decimal_number.h"

namespace {

// Holds one parse result in a form two runs can be compared by: the end pointer becomes a count of
// characters consumed, so the struct stays usable after the text is gone.
struct Parsed {
  std::ptrdiff_t used = 0;
  std::errc error{};
  double value = 0;
};

Parsed Library(const std::string& text, std::chars_format format) {
  // from_chars leaves its output alone when it fails, so the value starts at a number none of the
  // texts spell. Both helpers must use the same start, or every failed parse would show up as a
  // mismatch.
  Parsed parsed{0, std::errc{}, -12345.0};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed.value, format);
  parsed.used = result.ptr - text.data();
  parsed.error = result.ec;
  return parsed;
}

Parsed StandIn(const std::string& text, std::chars_format format) {
  Parsed parsed{0, std::errc{}, -12345.0};
  const auto result =
      velmor::web::DecimalFromChars(text.data(), text.data() + text.size(), parsed.value, format);
  parsed.used = result.ptr - text.data();
  parsed.error = result.ec;
  return parsed;
}

TEST(WebDecimalFromChars, ReadsAsTheLibraryDoes) {
  // Many entries test where parsing stops: in general format "1e+" consumes only the "1", since an
  // exponent without digits is not part of the number. Others test rounding: 9007199254740993 lies
  // halfway between two doubles and reads as 9007199254740992.
  const char* texts[] = {
      "0",
      "7",
      "-7",
      "42,",
      "3.25",
      "-0.5",
      "0.1",
      ".5",
      "5.",
      "-.5",
      ".",
      "-",
      "",
      "+1",
      " 1",
      "1e5",
      "1E-3",
      "2.5e+2",
      "1e",
      "1e+",
      "7ex",
      "-0",
      "00012",
      "1.2.3",
      "12abc",
      "inf",
      "-INF",
      "Infinity",
      "infinit",
      "nan",
      "NaN(123)",
      "nan(",
      "nanx",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "2.2250738585072014e-308",
      "1e-310",
      "0.000000000000000000000000000000000000001",
      "179769313486231570000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000",
      "0.30000000000000004",
      "9007199254740993",
      "123456789012345678901234567890",
  };
  // The format changes what counts as a number: "1e5" under fixed stops after the "1", while "7"
  // under scientific fails because an exponent is required there.
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific};
  for (const std::chars_format format : formats) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string("\"") + text + "\" format " +
                   std::to_string(static_cast<int>(format)));
      const Parsed expected = Library(text, format);
      const Parsed actual = StandIn(text, format);
      EXPECT_EQ(actual.used, expected.used);
      EXPECT_EQ(actual.error, expected.error);
      // NaN never equals itself and its bits may differ between implementations, so only being NaN
      // is compared.
      if (std::isnan(expected.value)) {
        EXPECT_TRUE(std::isnan(actual.value));
      } else {
        // Comparing bytes demands the exact same double and also tells -0 from 0, which == would
        // treat as equal.
        EXPECT_EQ(std::memcmp(&actual.value, &expected.value, sizeof(double)), 0)
            << actual.value << " against " << expected.value;
      }
    }
  }
}

TEST(WebDecimalToChars, WritesAsTheLibraryDoes) {
  const double values[] = {
      0.0,  1.0,  0.1, 2.0 / 3.0, 123456.5, 1e21, 1e-7, 5e-324, 1.7976931348623157e308,
      0.15, 0.25, 2.5, 1234567.0};
  const std::chars_format formats[] = {std::chars_format::scientific, std::chars_format::fixed,
                                       std::chars_format::general};
  for (const std::chars_format format : formats) {
    for (const double value : values) {
      // Low precisions reach exact ties: 2.5 in fixed with precision 0 gives "2", and 0.25 with
      // precision 1 gives "0.2".
      for (const int precision : {0, 1, 6, 7, 17}) {
        SCOPED_TRACE(std::to_string(value) + " precision " + std::to_string(precision));
        // The longest output is the largest double in fixed with precision 17: 309 digits, a point
        // and 17 decimals, 327 characters.
        char expected[512];
        char actual[512];
        const auto want =
            std::to_chars(expected, expected + sizeof expected, value, format, precision);
        const auto got =
            velmor::web::DecimalToChars(actual, actual + sizeof actual, value, format, precision);
        // These stop the test on an error, before the result pointers are used as string ends;
        // to_chars writes no terminator.
        ASSERT_EQ(want.ec, std::errc{});
        ASSERT_EQ(got.ec, std::errc{});
        EXPECT_EQ(std::string(actual, got.ptr), std::string(expected, want.ptr));
      }
    }
  }
}

TEST(WebDecimalToChars, RefusesTooSmallABuffer) {
  char buffer[4];
  // The full text would be "1.234500e+04", 12 characters against a buffer of 4. On overflow the
  // returned pointer must be the end of the buffer.
  const auto result = velmor::web::DecimalToChars(buffer, buffer + sizeof buffer, 12345.0,
                                                  std::chars_format::scientific, 6);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

}  // namespace
