/*
 * Turns key script text into steps with ParseKeyScript and checks what comes back through Steps()
 * and StartClock(). One table pairs single tokens with the step each becomes, another pairs bad
 * scripts with the token and line that the thrown KeyScriptError must name. The plain tests at the
 * end cover what spans tokens: comments, line counting, and which clock= tokens set the start
 * clock instead of becoming steps.
 */
#include "hosts/run_files/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/host/keys.h"

namespace velmor::run_files {
namespace {

using Kind = ScriptStep::Kind;

// The test compares all four values whatever the kind, so a field that a kind doesn't use must be
// left empty or 0 in its row.
struct TokenCase {
  std::string token;
  Kind kind;
  std::string key;   // Key
  // Busy steps carry their seconds here too.
  double seconds;    // Wait, Clock
  // Save and Load steps carry their path here too.
  std::string file;  // Shot
};

class KeyTokenTest : public testing::TestWithParam<TokenCase> {};

// Each token after a key, so that a clock= is a step and not the start clock.
TEST_P(KeyTokenTest, BecomesItsStep) {
  const TokenCase& c = GetParam();
  const std::vector<ScriptStep> steps = ParseKeyScript("x " + c.token).Steps();
  // Stops the test here on a wrong count, since steps[1] below would otherwise read past the end.
  // Two steps also show that the token became exactly one.
  ASSERT_EQ(steps.size(), 2u) << c.token;
  const ScriptStep& step = steps[1];
  EXPECT_EQ(step.kind, c.kind) << c.token;
  EXPECT_EQ(step.key, c.key) << c.token;
  // An exact comparison: the parser has to arrive at the same double as the compiler does for the
  // literal, 86399.9 included.
  EXPECT_EQ(step.seconds, c.seconds) << c.token;
  EXPECT_EQ(step.file, c.file) << c.token;
}

// Keys such as the arrows are two characters, the first of them NUL, so their strings are built
// with an explicit length of 2; from the bare literal, std::string would stop at the NUL and be
// empty. A control key is its letter's place in the alphabet: ctrl+z is 26, or 0x1a. Only the
// first = splits a token, so /tmp/x=y.png keeps its own, and = alone is a key.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyTokenTest,
    testing::Values(
        TokenCase{"up", Kind::Key, std::string("\0H", 2), 0, ""},
        TokenCase{"down", Kind::Key, std::string("\0P", 2), 0, ""},
        TokenCase{"left", Kind::Key, std::string("\0K", 2), 0, ""},
        TokenCase{"right", Kind::Key, std::string("\0M", 2), 0, ""},
        TokenCase{"enter", Kind::Key, "\r", 0, ""}, TokenCase{"esc", Kind::Key, "\x1b", 0, ""},
        TokenCase{"space", Kind::Key, " ", 0, ""}, TokenCase{"tab", Kind::Key, "\t", 0, ""},
        TokenCase{"backspace", Kind::Key, "\b", 0, ""}, TokenCase{"m", Kind::Key, "m", 0, ""},
        TokenCase{"M", Kind::Key, "M", 0, ""}, TokenCase{"7", Kind::Key, "7", 0, ""},
        TokenCase{"f1", Kind::Key, std::string("\0;", 2), 0, ""},
        TokenCase{"f10", Kind::Key, std::string("\0D", 2), 0, ""},
        TokenCase{"home", Kind::Key, std::string("\0G", 2), 0, ""},
        TokenCase{"end", Kind::Key, std::string("\0O", 2), 0, ""},
        TokenCase{"pgup", Kind::Key, std::string("\0I", 2), 0, ""},
        TokenCase{"pgdn", Kind::Key, std::string("\0Q", 2), 0, ""},
        TokenCase{"ins", Kind::Key, std::string("\0R", 2), 0, ""},
        TokenCase{"del", Kind::Key, std::string("\0S", 2), 0, ""},
        TokenCase{"ctrl+a", Kind::Key, "\x01", 0, ""},
        TokenCase{"ctrl+z", Kind::Key, "\x1a", 0, ""},
        TokenCase{"busy=0.0009765625", Kind::Busy, "", 0.0009765625, ""},
        TokenCase{"=", Kind::Key, "=", 0, ""}, TokenCase{"wait=0", Kind::Wait, "", 0, ""},
        TokenCase{"wait=2.5", Kind::Wait, "", 2.5, ""},
        TokenCase{"wait=.5", Kind::Wait, "", 0.5, ""}, TokenCase{"wait=3.", Kind::Wait, "", 3, ""},
        TokenCase{"wait=100000", Kind::Wait, "", 100000, ""},
        TokenCase{"clock=0", Kind::Clock, "", 0, ""},
        TokenCase{"clock=86399.9", Kind::Clock, "", 86399.9, ""},
        TokenCase{"shot=out/first.png", Kind::Shot, "", 0, "out/first.png"},
        TokenCase{"shot=/tmp/x=y.png", Kind::Shot, "", 0, "/tmp/x=y.png"},
        TokenCase{"save=saves/one", Kind::Save, "", 0, "saves/one"},
        TokenCase{"load=/tmp/one", Kind::Load, "", 0, "/tmp/one"}));

struct ErrorCase {
  std::string script;
  std::string token;
  int line;
};

class KeyScriptErrorTest : public testing::TestWithParam<ErrorCase> {};

// FAIL() leaves the test when the script is accepted. An exception of another type isn't caught
// here, and GoogleTest reports it as a failure.
TEST_P(KeyScriptErrorTest, NamesTheTokenAndItsLine) {
  const ErrorCase& c = GetParam();
  try {
    ParseKeyScript(c.script);
    FAIL() << "accepted: " << c.script;
  } catch (const KeyScriptError& error) {
    EXPECT_EQ(error.token, c.token);
    EXPECT_EQ(error.line, c.line);
    const std::string message = error.what();
    EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << message;
    EXPECT_NE(message.find(c.token), std::string::npos) << message;
    // The message stays on one line even when the script has several.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, KeyScriptErrorTest,
    testing::Values(ErrorCase{"jump", "jump", 1}, ErrorCase{"enter\nUp", "Up", 2},
                    ErrorCase{"a\r\nb\r\nescape", "escape", 3},
                    ErrorCase{"# a comment\n\n  wait=-1", "wait=-1", 3},
                    ErrorCase{"wait=", "wait=", 1}, ErrorCase{"wait=1e3", "wait=1e3", 1},
                    ErrorCase{"wait=1.2.3", "wait=1.2.3", 1}, ErrorCase{"wait=.", "wait=.", 1},
                    ErrorCase{"x clock=86400", "clock=86400", 1},
                    ErrorCase{"clock=-5", "clock=-5", 1}, ErrorCase{"shot=", "shot=", 1},
                    ErrorCase{"save=", "save=", 1}, ErrorCase{"load=", "load=", 1},
                    ErrorCase{"x\n\xc3\xa9", "\xc3\xa9", 2}, ErrorCase{"wait 5", "wait", 1},
                    ErrorCase{"F1", "F1", 1}, ErrorCase{"f11", "f11", 1},
                    ErrorCase{"ctrl+1", "ctrl+1", 1}, ErrorCase{"Ctrl+A", "Ctrl+A", 1},
                    ErrorCase{"busy=-1", "busy=-1", 1}));

// A # ends the token it touches and hides the rest of its line: "a#b c" gives only a.
TEST(KeyScriptTest, CommentsAndBlanksSeparateNothingButTokens) {
  const KeyScript script = ParseKeyScript(
      "# walk to the sign\n"
      "\tup  up\r\n"
      "enter# read it\n"
      "   \n"
      "a#b c\n");
  const std::vector<ScriptStep> steps = script.Steps();
  std::vector<std::string> keys;
  std::vector<int> lines;
  for (const ScriptStep& step : steps) {
    keys.push_back(step.key);
    lines.push_back(step.line);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{std::string(keys::kUp), std::string(keys::kUp),
                                            std::string(keys::kEnter), "a"}));
  EXPECT_EQ(lines, (std::vector<int>{2, 2, 3, 5}));
}

TEST(KeyScriptTest, LeadingClockTokensSetTheStartClock) {
  const KeyScript script = ParseKeyScript("# morning\nclock=100 clock=200\nm clock=300");
  // Of several leading clocks the last one wins, and none of them becomes a step; the clock=300
  // after m does.
  EXPECT_EQ(script.StartClock(), 200.0);
  const std::vector<ScriptStep> steps = script.Steps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].key, "m");
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].kind, Kind::Clock);
  EXPECT_EQ(steps[1].seconds, 300.0);
}

// Even a wait=, which presses no key, ends the leading run of clocks.
TEST(KeyScriptTest, ClockAfterAnyOtherTokenIsAStep) {
  const KeyScript script = ParseKeyScript("wait=1 clock=5");
  // No value rather than 0, since 0 is itself a valid clock time.
  EXPECT_FALSE(script.StartClock().has_value());
  const std::vector<ScriptStep> steps = script.Steps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].kind, Kind::Clock);
}

TEST(KeyScriptTest, AnEmptyScriptHasNoSteps) {
  const KeyScript script = ParseKeyScript(" # nothing to type\n");
  EXPECT_TRUE(script.Steps().empty());
  EXPECT_FALSE(script.StartClock().has_value());
}

}  // namespace
}  // namespace velmor::run_files
