/*
 * Moves keys out from the front of the deque, checking first because front() needs an element.
 */
#include "hosts/machine/null_frontend.h"

#include <utility>

namespace velmor::machine {

std::string NullFrontend::WaitKey() {
  if (keys.empty()) throw KeysExhausted{};
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

}  // namespace velmor::machine
