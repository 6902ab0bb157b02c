#include "hosts/run_files/key_script.h"

#include <array>
#include <charconv>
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
    for (std::size_t n = 0; n < kFunctionKeys.size(); ++n) {
      table.push_back({"f" + std::to_string(n + 1), std::string(kFunctionKeys[n])});
    }
    table.insert(table.end(), {{"home", std::string(kHome)},
                               {"end", std::string(kEnd)},
                               {"pgup", std::string(kPageUp)},
                               {"pgdn", std::string(kPageDown)},
                               {"ins", std::string(kInsert)},
                               {"del", std::string(kDelete)}});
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
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseTimeOfDay(std::string_view text) {
  const std::optional<double> seconds = ParseSeconds(text);
  if (!seconds || *seconds >= kSecondsPerDay) return std::nullopt;
  return seconds;
}

namespace {

// Calls `visit` with every token of the script and the line it stands on.
template <typename Visit>
void ForEachToken(std::string_view text, Visit visit) {
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
    } else if (IsSeparator(c)) {
      ++at;
    } else if (c == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else {
      const std::size_t start = at;
      while (at < text.size() && !IsSeparator(text[at]) && text[at] != '#') ++at;
      visit(text.substr(start, at - start), line);
    }
  }
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  // Counted first, so that a long script's steps are made once, in place:
  // growing them as they come would hold one and a half copies at once.
  std::size_t tokens = 0;
  ForEachToken(text, [&tokens](std::string_view, int) { ++tokens; });
  script.steps.reserve(tokens);
  ForEachToken(text, [&script](std::string_view token, int line) {
    ScriptStep step = ParseToken(token, line);
    if (step.kind == ScriptStep::Kind::Clock && script.steps.empty()) {
      script.startClock = step.seconds;
    } else {
      script.steps.push_back(std::move(step));
    }
  });
  return script;
}

}  // namespace velmor::run_files
