#pragma once

#include <stdexcept>

namespace velmor::snapshot {

// A snapshot that cannot be written or is refused; what() is one line, in
// words for the player, and nothing of the running game has changed.
struct SnapshotError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace velmor::snapshot
