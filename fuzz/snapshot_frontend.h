#pragma once
// The fuzz front end that saves a snapshot at the n-th exploration wait, or
// loads one at the first, and nowhere else: for the targets that cut runs
// and put forged snapshots back.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "hosts/snapshot/machine_snapshot.h"

namespace velmor::fuzz {

class SnapshotFrontend : public FuzzFrontend {
 public:
  std::string WaitExplorationKey() override {
    if (loadFrom) {
      clock = snapshot::LoadSnapshot(*loadFrom);
      loadFrom.reset();
    }
    if (saveTo && ++waits == saveAtWait) {
      snapshot::SaveSnapshot(*saveTo, clock);
      keysLeftAtSave = keys.size();
    }
    return WaitKey();
  }
  std::optional<std::filesystem::path> saveTo;
  int saveAtWait = 0;
  int waits = 0;
  std::optional<std::size_t> keysLeftAtSave;
  std::optional<std::filesystem::path> loadFrom;
};

}  // namespace velmor::fuzz
