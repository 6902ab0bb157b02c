/*
 * Counts the calls a test wants to check and feeds prepared keys through the inherited queue.
 */
#include "tests/support/test_frontend.h"

#include <utility>

namespace velmor::test {

void TestFrontend::PushKeys(std::initializer_list<std::string> newKeys) {
  keys.insert(keys.end(), newKeys.begin(), newKeys.end());
}

std::string TestFrontend::WaitKey() {
  ++waits;
  return NullFrontend::WaitKey();
}

void TestFrontend::DiscardTypedKeys() {
  keys = std::move(later);
  // Moving from a deque leaves its content unspecified, so it is emptied explicitly.
  later.clear();
  ++discards;
}

}  // namespace velmor::test
