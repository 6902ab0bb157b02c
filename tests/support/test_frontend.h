#pragma once
// The null front end for in-process tests, with what the tests look at:
// the key waits, screen changes and discards are counted, and keys can be
// set aside as pressed only after the next discard.

#include <deque>
#include <initializer_list>
#include <string>

#include "hosts/machine/null_frontend.h"

namespace velmor::test {

class TestFrontend : public machine::NullFrontend {
 public:
  void PushKeys(std::initializer_list<std::string> keys);

  std::string WaitKey() override;
  void ScreenChanged() override { ++screenChanges; }
  // Every key still queued counts as typed ahead; the keys of `later` are
  // those pressed after it, which take their place.
  void DiscardTypedKeys() override;

  std::deque<std::string> later;
  int screenChanges = 0;
  int waits = 0;  // WaitKey calls, including the one that found no key
  int discards = 0;
};

}  // namespace velmor::test
