#pragma once
// A front end for in-process tests: keys come from a queue the test fills,
// the clock is a number the test sets, and screen changes are counted.
// When the queue is empty, WaitKey ends the run as a spent key script does.

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>

#include "hosts/machine/machine.h"

namespace velmor::test {

class TestFrontend : public machine::Frontend {
 public:
  // Keys in ReadKey's form: "a", "\r", std::string("\0H", 2) for up.
  void PushKeys(std::initializer_list<std::string> keys);

  std::string WaitKey() override;
  std::string PollKey() override;
  double ClockNow() override { return clock; }
  void ScreenChanged() override { ++screenChanges; }
  // Every key still queued counts as typed ahead; the keys of `later` are
  // those pressed after it, which take their place.
  void DiscardTypedKeys() override {
    keys = std::move(later);
    later.clear();
    ++discards;
  }

  std::deque<std::string> keys;
  std::deque<std::string> later;
  double clock = 36000.0;
  int screenChanges = 0;
  int waits = 0;
  int discards = 0;  // WaitKey calls, including the one that found no key
};

}  // namespace velmor::test
