// --record: keys as key script tokens, and a recording that the headless
// key script reader takes back as the same keys and the same clock.
#if VELMOR_HAVE_SDL

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/host/keys.h"
#include "hosts/headless/headless_frontend.h"
#include "hosts/run_files/key_script.h"
#include "hosts/sdl/key_recording.h"
#include "tests/support/temp_folder.h"

namespace velmor::sdl {
namespace {

struct TokenCase {
  const char* name;
  std::string key;
  std::optional<std::string> token;
};

class RecordedKeyToken : public testing::TestWithParam<TokenCase> {};

TEST_P(RecordedKeyToken, NamesTheKeyAsAKeyScriptDoes) {
  EXPECT_EQ(KeyToken(GetParam().key), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordedKeyToken,
    testing::Values(TokenCase{"Up", std::string(keys::kUp), "up"},
                    TokenCase{"Down", std::string(keys::kDown), "down"},
                    TokenCase{"Left", std::string(keys::kLeft), "left"},
                    TokenCase{"Right", std::string(keys::kRight), "right"},
                    TokenCase{"Enter", "\r", "enter"}, TokenCase{"Escape", "\x1b", "esc"},
                    TokenCase{"Space", " ", "space"}, TokenCase{"Tab", "\t", "tab"},
                    TokenCase{"Backspace", "\b", "backspace"}, TokenCase{"Letter", "m", "m"},
                    TokenCase{"Capital", "M", "M"}, TokenCase{"Digit", "7", "7"},
                    TokenCase{"Mark", "=", "="}, TokenCase{"Tilde", "~", "~"},
                    TokenCase{"F1", std::string(keys::kFunctionKeys[0]), "f1"},
                    TokenCase{"F10", std::string(keys::kFunctionKeys[9]), "f10"},
                    TokenCase{"Home", std::string(keys::kHome), "home"},
                    TokenCase{"Delete", std::string(keys::kDelete), "del"},
                    TokenCase{"CtrlA", "\x01", "ctrl+a"}, TokenCase{"CtrlZ", "\x1a", "ctrl+z"},
                    // Ctrl+H is the backspace character, and written as such.
                    TokenCase{"CtrlH", "\x08", "backspace"},
                    // '#' would start a comment; other extended keys and
                    // control characters have no name.
                    TokenCase{"CommentMark", "#", std::nullopt},
                    TokenCase{"ShiftF1", std::string("\0T", 2), std::nullopt},
                    TokenCase{"ControlCharacter", "\x1c", std::nullopt}),
    [](const testing::TestParamInfo<TokenCase>& test) { return std::string(test.param.name); });

// The window's clock runs in steps of 1/1024 s, which these are.
TEST(SecondsText, ReadsBackAsExactlyTheSameNumber) {
  for (const double seconds : {0.0, 36000.0, 0.5, 86399.9990234375, 12345.0009765625}) {
    const std::string text = SecondsText(seconds);
    EXPECT_EQ(run_files::ParseSeconds(text), seconds) << text;
    EXPECT_EQ(text.find_first_of("eE+-"), std::string::npos) << text;
  }
}

class KeyRecording : public testing::Test {
 protected:
  std::string Text() const {
    std::ifstream file(Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path Path() const { return folder_ / "session.keys"; }

  const test::TempFolder temporary_{"recording"};
  const std::filesystem::path& folder_ = temporary_.Path();
};

// What a replay does with a script: the start clock, then each wait= in
// front of each key, past midnight to 0, as the headless front end does.
std::vector<std::pair<std::string, double>> ReplayedKeys(const run_files::KeyScript& script) {
  std::vector<std::pair<std::string, double>> keys;
  double clock = script.StartClock().value_or(-1);
  for (const run_files::ScriptStep& step : script.Steps()) {
    if (step.kind == run_files::ScriptStep::Kind::Wait)
      clock = std::fmod(clock + step.seconds, run_files::kSecondsPerDay);
    if (step.kind == run_files::ScriptStep::Kind::Key) keys.emplace_back(step.key, clock);
  }
  return keys;
}

TEST_F(KeyRecording, ReplaysToTheSameKeysAtTheSameClock) {
  // Steps of 1/1024 s, over midnight, two keys at the same instant.
  const std::vector<std::pair<std::string, double>> session = {
      {std::string(keys::kUp), 86390.25},
      {"m", 86395.0009765625},
      {std::string(keys::kEnter), 86395.0009765625},
      {std::string(keys::kRight), 3.5},
      {" ", 7.125},
      {std::string(keys::kEscape), 8.0}};
  {
    KeyRecorder recorder(Path(), 86389.9990234375);
    for (const auto& [key, clock] : session) recorder.Key(key, clock);
  }
  const std::string text = Text();
  EXPECT_TRUE(text.starts_with("clock=86389.9990234375\n")) << text;
  const run_files::KeyScript script = run_files::ParseKeyScript(text);
  EXPECT_EQ(script.StartClock(), 86389.9990234375);
  EXPECT_EQ(ReplayedKeys(script), session) << text;
}

// A session's keys and clock readings, replayed by the headless front end:
// every key arrives in its place and every reading gives the same clock.
TEST_F(KeyRecording, ReplaysEveryReadingOfTheClock) {
  struct Event {
    std::string key;  // "" for a reading of the clock
    double clock;
  };
  const std::string right(keys::kRight);
  const std::vector<Event> session = {
      {"", 86390.0},  // start-up reads the clock
      {"", 86390.0},  // and again, in the same step of the clock
      {right, 86394.5},
      // An encounter check reads the clock three times: the first in the
      // key's step of the clock, the others once it has moved.
      {"", 86394.5},
      {"", 86394.5009765625},
      {"", 86394.5009765625},
      // A fight that took no keys; the next key was typed during it.
      {"", 2.25},
      {right, 2.2509765625},
      {"", 2.251953125},
      {std::string(keys::kEscape), 5.0},
      {"", 5.125},  // the end of the run, for the state dump
  };
  {
    KeyRecorder recorder(Path(), 86389.5);
    for (const Event& event : session) {
      if (event.key.empty()) {
        recorder.Reading(event.clock);
      } else {
        recorder.Key(event.key, event.clock);
      }
    }
  }
  const std::string text = Text();
  headless::HeadlessFrontend replay(run_files::ParseKeyScript(text), 0, folder_);
  for (const Event& event : session) {
    if (event.key.empty()) {
      EXPECT_EQ(replay.ClockNow(), event.clock) << text;
    } else {
      EXPECT_EQ(replay.WaitKey(), event.key) << text;
    }
  }
}

TEST_F(KeyRecording, LeavesOutTheCommentMarkAndKeepsItsTimeOnTheClock) {
  {
    KeyRecorder recorder(Path(), 100);
    recorder.Key("a", 101);
    recorder.Key("#", 102);
    recorder.Key("b", 104);
  }
  const std::string text = Text();
  const run_files::KeyScript script = run_files::ParseKeyScript(text);
  const std::vector<std::pair<std::string, double>> expected = {{"a", 101.0}, {"b", 104.0}};
  EXPECT_EQ(ReplayedKeys(script), expected) << text;
  // The place of the missing key is marked for whoever reads the file.
  EXPECT_NE(text.find("# a key that a key script cannot hold"), std::string::npos) << text;
}

TEST_F(KeyRecording, SaysWhichFileCannotBeWritten) {
  const std::filesystem::path missing = folder_ / "no-such-folder" / "session.keys";
  try {
    KeyRecorder recorder(missing, 0);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
