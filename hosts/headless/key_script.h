#pragma once
// Key scripts: the keys a headless run types, with the pauses, clock changes
// and screen shots between them. A script is plain text; tokens are separated
// by blanks or line ends, and `#`, wherever it stands, starts a comment that
// runs to the end of its line:
//
//   up down left right                 the arrow keys
//   enter esc space tab backspace      those keys
//   f1 .. f10 home end pgup pgdn ins del
//                                      those keys, as extended keys
//   ctrl+a .. ctrl+z                   Ctrl and a letter: characters 1..26
//   any single character               the key that types it: m, M, 7
//   wait=S                             the virtual clock moves on S seconds
//   busy=S                             the same, at the program's next
//                                      reading of the clock (or request
//                                      for a key, if that comes first)
//   shot=FILE                          the screen as it is now, as a PNG
//   clock=S                            the virtual clock is set to S
//   save=FILE                          a snapshot of the machine into FILE
//   load=FILE                          the machine back from FILE's snapshot
//
// S is a decimal number (digits with an optional point, no sign or
// exponent); clock= takes 0 <= S < 86400. Names are matched exactly, so "Up"
// is an unknown token, not a key.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::machine {

inline constexpr double kSecondsPerDay = 86400.0;

struct ScriptStep {
  enum class Kind { Key, Wait, Busy, Shot, Clock, Save, Load };
  Kind kind = Kind::Key;
  std::string key;     // Key: the key as WaitKey returns it ("\0H" for up)
  double seconds = 0;  // Wait, Busy: how far the clock moves; Clock: where it is set
  std::string file;    // Shot, Save, Load: the file name as written in the script
  int line = 0;        // where the token stands, counted from 1
};

struct KeyScript {
  // The clock= tokens in front of every other token are carried out before
  // the program starts, as --clock is; this is where the last of them sets
  // the clock.
  std::optional<double> startClock;
  // Every other token, in order.
  std::vector<ScriptStep> steps;
};

// A token the script language does not know, or a number out of range.
// what() is one line that names the token and its line.
struct KeyScriptError : std::runtime_error {
  KeyScriptError(const std::string& message, std::string badToken, int badLine);
  std::string token;
  int line;
};

// A key a token names, in WaitKey's form. Where two tokens name the same
// key (ctrl+h and backspace), the first in this list is the one a recording
// writes.
struct NamedKey {
  std::string token;
  std::string key;
};
const std::vector<NamedKey>& NamedKeys();

// The key a named token stands for ("up" -> "\0H"); nothing for any other
// token, single characters included.
std::optional<std::string> KeyOfToken(std::string_view token);

// Throws KeyScriptError on the first bad token.
KeyScript ParseKeyScript(std::string_view text);

// A decimal number of seconds as scripts and --clock write it: digits with
// an optional point and fraction ("36000", "0.5", ".5", "3."). Nothing else.
std::optional<double> ParseSeconds(std::string_view text);

// A time of day: ParseSeconds, and 0 <= S < 86400.
std::optional<double> ParseTimeOfDay(std::string_view text);

}  // namespace velmor::machine
