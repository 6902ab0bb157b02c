#pragma once
// --record: the keys a window session gives the program, written as a key
// script that a headless run replays to the same state. The file starts
// with a clock= token for the clock at start-up; each key follows on a line
// of its own after a wait= token for the clock time since the key before
// (left out when no time passed):
//
//   clock=50412.3125
//   wait=1.78125 up
//   wait=0.4375 m
//
// The window's clock stands still between keys (see WindowClock), so the
// recorded waits are exactly the clock movements the program saw, and the
// replayed run reads the same clock at every step.
//
// A key with no token of its own is written as the character it types. '#'
// cannot be: in a key script it starts a comment. It is left out, with a
// comment line in its place and a note on standard error, and the replay
// then differs from the session from that key on.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::machine {

// The key script token for a key in ReadKey's form; nothing for a key that
// no token can name.
std::optional<std::string> KeyToken(std::string_view key);

// Seconds as the shortest decimal that reads back as exactly this double.
std::string SecondsText(double seconds);

class KeyRecorder {
 public:
  // Creates (or replaces) the file and writes the clock= token. Throws
  // std::runtime_error naming the file when it cannot be written.
  KeyRecorder(const std::filesystem::path& path, double startClock);

  // One key the program was given, and the clock when it was.
  void Key(std::string_view key, double clock);

 private:
  void Flush();

  std::filesystem::path path_;
  std::ofstream file_;
  double lastClock_;
  bool warnedUnwritable_ = false;
};

}  // namespace velmor::machine
