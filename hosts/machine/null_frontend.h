#pragma once
// The front end with no one at it, for runs of the game inside another
// program (the world tools, tests, fuzz targets, benchmarks): no picture, no
// real time, and only the keys the caller lists. A wait takes the next of
// them; when none is left it ends the run as a spent key script does
// (KeysExhausted). The clock stands where the caller puts it.
//
// A caller that needs more (keys that never run out, a clock that moves
// with every key, counts of what the game asked for) derives from it and
// overrides only that.

#include <deque>
#include <string>

#include "hosts/machine/machine.h"

namespace velmor::machine {

class NullFrontend : public Frontend {
 public:
  // The next listed key; KeysExhausted when the list is empty.
  std::string WaitKey() override;
  double ClockNow() override { return clock; }

  // Keys in WaitKey's form: "a", "\r", keys::kUp.
  std::deque<std::string> keys;
  double clock = kMorningClock;
};

}  // namespace velmor::machine
