#pragma once
// The headless front end: keys come from a key script, time from a virtual
// clock, and the screen is seen only through shot= tokens and the files the
// program leaves at its end. The same script gives the same run.
//
// Implements:
//   - WaitKey: carries out the wait=, shot= and clock= steps in front of the
//     next key, then returns that key at once: the script stands for a
//     typist who always has the next key ready. No key left -> KeysExhausted.
//   - ClockNow: the virtual clock, moved only by wait=, busy=, clock= and
//     load=; a reading carries out a busy= step that comes next in the script.
//   - WaitExplorationKey: as WaitKey, and save= and load= act here. Met in
//     front of a key of any other wait (a dialogue, a menu, a fight, the
//     error report), they are held back and carried out, in order, at the
//     next exploration wait. A save or load that fails says so in one line
//     on standard error and the run goes on as it was.
// Does not implement: a picture (ScreenChanged does nothing), real time.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/machine/machine.h"
#include "hosts/run_files/key_script.h"

namespace velmor::headless {

class HeadlessFrontend : public machine::Frontend {
 public:
  // `startClock` is where the clock stands when the program starts (--clock,
  // then the script's leading clock= tokens). Relative shot= names are taken
  // from `startFolder`, the folder the program was started in.
  HeadlessFrontend(run_files::KeyScript script, double startClock,
                   std::filesystem::path startFolder);

  std::string WaitKey() override;
  std::string WaitExplorationKey() override;
  double ClockNow() override;

 private:
  // Carries out the steps up to the next key and returns it, or throws
  // KeysExhausted when the script has no key left.
  std::string NextKey(bool exploring);
  // The next step of the script without taking it; nothing at its end.
  const run_files::ScriptStep* Ahead();
  run_files::ScriptStep Take();
  void MoveClock(double seconds);
  void SaveOrLoad(const run_files::ScriptStep& step);

  std::vector<run_files::ScriptStep> heldBack_;  // save= and load= for the next exploration wait
  run_files::KeyScript script_;
  run_files::ScriptPosition position_;          // in the script, behind ahead_
  std::optional<run_files::ScriptStep> ahead_;  // the next step, once it is asked for
  double clock_;
  std::filesystem::path startFolder_;
};

}  // namespace velmor::headless
