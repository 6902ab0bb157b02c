#pragma once
// The battle program's two files, in the folder it is started in (the
// game directory):
//
//   passtuff.tmp, read: line 1 the number of fighters (2), then nine lines
//   per fighter, the hero first:
//     code, name, side, and three lines of drawing hints (not used here),
//     first value at full strength, current first value, second value.
//   passback.tmp, written: the hero's first value after the fight, one
//   line ended by CR LF.
//
// Every file the battle program writes goes through WriteGameFile.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmor::battle {

inline constexpr int kHandOffLines = 19;

struct Fighter {
  std::string code;
  std::string name;
  int fullHealth = 0;  // the first value at full strength
  int health = 0;      // the current first value
  int strength = 0;    // the second value
};

struct HandOff {
  Fighter hero;
  Fighter monster;
};

// What is wrong with a hand-off file, in a sentence for standard error.
class HandOffError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The hand-off as text: lines ended by CR LF (or LF alone). The number
// lines hold a whole or decimal number, blanks around it allowed, rounded
// half to even, within -32768 .. 32767. Lines after the 19th are ignored.
HandOff ParseHandOff(std::string_view text);

// The first line of passback.tmp for `health`: the game's number form, a
// blank before a value that is not negative, then CR LF.
std::string ResultLine(int health);

// Writes `bytes` as the file `dosName` of the game directory exactly as
// the game writes its own files, through the machine's drive C: (which is
// the game directory once the program is attached to the game's machine):
// the name is resolved beneath the drive, a link that leaves it is "Path
// not found", and the bytes go to a new file of a name of its own, created
// exclusively, that is then renamed over the name, so that nothing outside
// the drive is touched and the old file stays whole when the write fails.
// Raises HostError (game/host/dos_error.h) with the DOS error of a failure.
// The machine must have been started (machine::AttachToParentMachine).
void WriteGameFile(std::string_view dosName, std::string_view bytes);

// passback.tmp: ResultLine(health), through WriteGameFile.
void WriteResult(int health);

}  // namespace velmor::battle
