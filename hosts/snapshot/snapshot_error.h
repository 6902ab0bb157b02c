#pragma once
// The one error the snapshot code throws, for a save that cannot be made or
// a snapshot that is refused; its text is what the player is told.

#include <stdexcept>

namespace velmor::snapshot {

// A snapshot that cannot be written or is refused; what() is one line, in
// words for the player, and nothing of the running game has changed.
struct SnapshotError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace velmor::snapshot
