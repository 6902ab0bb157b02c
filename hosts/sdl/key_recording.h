#pragma once
// --record: the keys a window session gives the program, written as a key
// script that a headless run replays to the same state. The file starts
// with a clock= token for the clock at start-up; each key follows on a line
// of its own after a wait= token for the clock time since the clock was
// last written down (left out when no time passed), and each reading of the
// clock that found it moved is a busy= token on a line of its own:
//
//   clock=50412.3125
//   wait=1.78125 right
//   busy=0.0009765625
//   busy=4.0126953125
//   wait=0.4375 m
//
// The replayed run moves its clock by exactly these steps, a busy= one at
// the very reading it stands for (a fight that took no keys shows as the
// busy= time of the reading after it), so it reads the same clock at every
// step of the program. A reading that found the clock unmoved is written as
// busy=0 when a later one before the next key found it moved, so that each
// busy= stays with its own reading.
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

namespace velmor::sdl {

// The key script token for a key in WaitKey's form; nothing for a key that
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
  // One reading of the clock by the program.
  void Reading(double clock);

 private:
  void Flush();
  // The clock's move since it was last written down, past midnight counted
  // as a replay's wait= counts it.
  double Moved(double clock) const;

  std::filesystem::path path_;
  std::ofstream file_;
  double lastClock_;
  int unmovedReadings_ = 0;  // since the last line, that found the clock unmoved
  bool warnedUnwritable_ = false;
};

}  // namespace velmor::sdl
