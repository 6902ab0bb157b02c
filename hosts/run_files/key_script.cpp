/*
 * Turns script text into steps, one token at a time. ParseKeyScript runs NextToken and ParseToken
 * over the whole text once, to refuse bad tokens and take in the leading clock= ones, and then
 * keeps the text rather than the steps. KeyScript::Next runs the same two functions again for the
 * step at the caller's position. That position lives outside the script, so playing a script
 * leaves it unchanged.
 */
#include "hosts/run_files/key_script.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "game/host/keys.h"

namespace velmor::run_files {
namespace {

// Tokens that name a file after their `=`.
struct NamedFileToken {
  std::string_view prefix;
  ScriptStep::Kind kind;
};

constexpr std::array<NamedFileToken, 3> kFileTokens{{
    {"shot=", ScriptStep::Kind::Shot},
    {"save=", ScriptStep::Kind::Save},
    {"load=", ScriptStep::Kind::Load},
}};

// Tokens that give a number of seconds after their `=`.
struct TimedToken {
  std::string_view prefix;
  ScriptStep::Kind kind;
  std::optional<double> (*parse)(std::string_view);
  // Ends in a colon because Refuse puts the quoted token right after it.
  std::string_view refusal;
};

constexpr std::array<TimedToken, 3> kTimedTokens{{
    {"wait=", ScriptStep::Kind::Wait, ParseSeconds,
     "wait= takes a decimal number of seconds >= 0:"},
    {"busy=", ScriptStep::Kind::Busy, ParseSeconds,
     "busy= takes a decimal number of seconds >= 0:"},
    {"clock=", ScriptStep::Kind::Clock, ParseTimeOfDay,
     "clock= takes seconds since midnight, 0 <= S < 86400:"},
}};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The token as an error message shows it: on one line, control bytes escaped.
std::string Quoted(std::string_view token) {
  std::string out = "\"";
  for (const char c : token) {
    // Unsigned, because where char is signed a byte from 0x80 up would compare as less than 0x20
    // and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
      out += escaped.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

[[noreturn]] void Refuse(std::string_view token, int line, std::string_view why) {
  throw KeyScriptError(
      "line " + std::to_string(line) + ": " + std::string(why) + " " + Quoted(token),
      std::string(token), line);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

ScriptStep ParseToken(std::string_view token, int line) {
  ScriptStep step;
  step.line = line;
  if (std::optional<std::string> key = KeyOfToken(token)) {
    step.key = std::move(*key);
    return step;
  }
  // One byte is its own key. A blank or # never arrives here, since NextToken consumes both, and a
  // character of several UTF-8 bytes falls through to the refusal at the end.
  if (token.size() == 1) {
    step.key = std::string(token);
    return step;
  }
  for (const TimedToken& timed : kTimedTokens) {
    if (StartsWith(token, timed.prefix)) {
      const std::optional<double> seconds = timed.parse(token.substr(timed.prefix.size()));
      if (!seconds) Refuse(token, line, timed.refusal);
      step.kind = timed.kind;
      step.seconds = *seconds;
      return step;
    }
  }
  for (const NamedFileToken& named : kFileTokens) {
    if (StartsWith(token, named.prefix)) {
      if (token.size() == named.prefix.size()) {
        Refuse(token, line, std::string(named.prefix) + " takes a file name:");
      }
      step.kind = named.kind;
      // The name is the rest of the token, so it may hold another = but no blank and no #, where
      // NextToken stops.
      step.file = std::string(token.substr(named.prefix.size()));
      return step;
    }
  }
  Refuse(token, line, "unknown token");
}

}  // namespace

const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> named = [] {
    using namespace keys;
    std::vector<NamedKey> table = {
        {"up", std::string(kUp)},
        {"down", std::string(kDown)},
        {"left", std::string(kLeft)},
        {"right", std::string(kRight)},
        {"enter", std::string(kEnter)},
        {"esc", std::string(kEscape)},
        {"space", std::string(kSpace)},
        {"tab", std::string(kTab)},
        {"backspace", std::string(kBackspace)},
    };
    // Tokens count from 1 and the array from 0: kFunctionKeys[0] is f1.
    for (std::size_t n = 0; n < kFunctionKeys.size(); ++n) {
      table.push_back({"f" + std::to_string(n + 1), std::string(kFunctionKeys[n])});
    }
    table.insert(table.end(), {{"home", std::string(kHome)},
                               {"end", std::string(kEnd)},
                               {"pgup", std::string(kPageUp)},
                               {"pgdn", std::string(kPageDown)},
                               {"ins", std::string(kInsert)},
                               {"del", std::string(kDelete)}});
    // These must stay behind the plain names, or a recording would write ctrl+h where it now
    // writes backspace.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      table.push_back({std::string("ctrl+") + letter, CtrlLetter(letter)});
    }
    return table;
  }();
  return named;
}

std::optional<std::string> KeyOfToken(std::string_view token) {
  for (const NamedKey& named : NamedKeys()) {
    if (token == named.token) return named.key;
  }
  return std::nullopt;
}

KeyScriptError::KeyScriptError(const std::string& message, std::string badToken, int badLine)
    : std::runtime_error(message), token(std::move(badToken)), line(badLine) {}

std::optional<double> ParseSeconds(std::string_view text) {
  // The characters are checked before from_chars sees them, because it would also take a minus
  // sign, "inf" and "nan". The counts then refuse an empty text, a lone point and "1.2.3".
  int digits = 0;
  int points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Digits alone can still fail here, when the number is too large for a double.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseTimeOfDay(std::string_view text) {
  const std::optional<double> seconds = ParseSeconds(text);
  // No test for a lower bound is needed, as ParseSeconds takes no sign. 86399.5 passes and 86400
  // does not.
  if (!seconds || *seconds >= kSecondsPerDay) return std::nullopt;
  return seconds;
}

namespace {

// The token at `position` and the line it stands on, `position` moved past
// it; nothing when only blanks and comments are left.
std::optional<std::pair<std::string_view, int>> NextToken(std::string_view text,
                                                          ScriptPosition& position) {
  // A reference into the caller's position, so each character passed over is passed for good.
  std::size_t& at = position.at;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') {
      ++position.line;
      ++at;
    } else if (IsSeparator(c)) {
      ++at;
    } else if (c == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else {
      // `up#note` gives `up`. The character that ended the token stays unread, so a newline there
      // is still counted by the next call.
      const std::size_t start = at;
      while (at < text.size() && !IsSeparator(text[at]) && text[at] != '#') ++at;
      return std::pair{text.substr(start, at - start), position.line};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScriptStep> KeyScript::Next(ScriptPosition& position) const {
  const auto token = NextToken(text_, position);
  if (!token) return std::nullopt;
  // From Start() or a position an earlier call left, this does not throw for a bad token:
  // ParseKeyScript has already put the same tokens through ParseToken.
  return ParseToken(token->first, token->second);
}

std::vector<ScriptStep> KeyScript::Steps() const {
  std::vector<ScriptStep> steps;
  ScriptPosition position = start_;
  while (std::optional<ScriptStep> step = Next(position)) steps.push_back(std::move(*step));
  return steps;
}

KeyScript ParseKeyScript(std::string text) {
  KeyScript script;
  // Every token is checked now, so that a bad one is a usage error before
  // the run starts; the leading clock= tokens are carried out here.
  ScriptPosition position;
  bool leading = true;
  while (const auto token = NextToken(text, position)) {
    const ScriptStep step = ParseToken(token->first, token->second);
    // Once false it stays false, so a clock= after any other token remains an ordinary step.
    leading = leading && step.kind == ScriptStep::Kind::Clock;
    if (leading) {
      // With `clock=10 clock=20 up clock=30` the start clock ends as 20, and start_ stands just
      // behind `clock=20`, so the first step played is `up`.
      script.startClock_ = step.seconds;
      script.start_ = position;
    }
  }
  // Moved only after the loop, whose tokens are views into text. start_ is an offset, not a
  // pointer, so it holds for the moved string too.
  script.text_ = std::move(text);
  return script;
}

}  // namespace velmor::run_files
