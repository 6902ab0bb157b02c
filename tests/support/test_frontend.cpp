#include "tests/support/test_frontend.h"

namespace velmor::test {

void TestFrontend::PushKeys(std::initializer_list<std::string> newKeys) {
  keys.insert(keys.end(), newKeys.begin(), newKeys.end());
}

std::string TestFrontend::WaitKey() {
  ++waits;
  if (keys.empty()) throw machine::KeysExhausted{};
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

std::string TestFrontend::PollKey() {
  if (keys.empty()) return "";
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace velmor::test
