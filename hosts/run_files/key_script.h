#pragma once
// Key scripts: the keys a headless run types, with the pauses, clock changes,
// screen shots and snapshots between them. The grammar (every token, what
// it stands for, and when a run carries it out) is README.md of this folder;
// the names of the keys are NamedKeys() below, the one table the script, the
// recorder and the window read.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::run_files {

inline constexpr double kSecondsPerDay = 86400.0;

struct ScriptStep {
  enum class Kind { Key, Wait, Busy, Shot, Clock, Save, Load };
  Kind kind = Kind::Key;
  int line = 0;        // where the token stands, counted from 1
  double seconds = 0;  // Wait, Busy: how far the clock moves; Clock: where it is set
  std::string key;     // Key: the key as WaitKey returns it ("\0H" for up)
  std::string file;    // Shot, Save, Load: the file name as written in the script
};

// Where the next step of a script stands in its text.
struct ScriptPosition {
  std::size_t at = 0;
  int line = 1;
};

// A key script, checked whole when it is read and then played from its own
// text: each step is made again as the run comes to it, so that a long
// script costs its bytes and no more (a step held as a record is some 90
// bytes, a key in the text a few).
class KeyScript {
 public:
  KeyScript() = default;  // no steps

  // The clock= tokens in front of every other token are carried out before
  // the program starts, as --clock is; this is where the last of them sets
  // the clock.
  std::optional<double> StartClock() const { return startClock_; }

  // Where every other token begins.
  ScriptPosition Start() const { return start_; }

  // The step at `position`, which moves past it; nothing at the end.
  std::optional<ScriptStep> Next(ScriptPosition& position) const;

  // Every step from Start() on, for a caller that wants them side by side.
  std::vector<ScriptStep> Steps() const;

 private:
  friend KeyScript ParseKeyScript(std::string text);
  std::string text_;
  std::optional<double> startClock_;
  ScriptPosition start_;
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
KeyScript ParseKeyScript(std::string text);

// A decimal number of seconds as scripts and --clock write it: digits with
// an optional point and fraction ("36000", "0.5", ".5", "3."). Nothing else.
std::optional<double> ParseSeconds(std::string_view text);

// A time of day: ParseSeconds, and 0 <= S < 86400.
std::optional<double> ParseTimeOfDay(std::string_view text);

}  // namespace velmor::run_files
