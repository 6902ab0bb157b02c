#pragma once
// A snapshot of the whole machine as bytes: the format README.md in this
// folder describes, version 1.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/shell/game_state.h"
#include "hosts/machine/machine.h"
#include "hosts/snapshot/world_identity.h"

namespace velmor::snapshot {

inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderBytes = 56;
// Far more than any world needs (a snapshot of the bundled world holds
// about 20 KB before compression), and little enough to refuse at once.
inline constexpr std::size_t kMaxBodyBytes = 16u * 1024 * 1024;

// Where a carried file's date counts from: 2174-01-01 00:00 UTC, in
// nanoseconds since 1970.
inline constexpr std::int64_t kFileDateEpoch = 6437664000LL * 1000000000LL;

struct CarriedFile {
  std::string name;                                // as in kScratchFiles
  std::optional<std::vector<std::uint8_t>> bytes;  // nothing: the file was absent
  std::int64_t date = 0;  // when present: the modification time, in ns since kFileDateEpoch
};

struct Snapshot {
  WorldDigest world{};
  double clock = 0;  // seconds since midnight
  std::uint64_t randomState = 0;
  machine::ScreenState screen;
  GameState game;
  std::vector<CarriedFile> files;  // one per carried entry of kScratchFiles, in its order
};

std::vector<std::uint8_t> EncodeSnapshot(const Snapshot& snapshot);

// Throws SnapshotError, one line saying what is wrong: not a snapshot,
// a newer format, damaged or truncated, another world (`expectedWorld`).
std::unique_ptr<Snapshot> DecodeSnapshot(std::span<const std::uint8_t> bytes,
                                         const WorldDigest& expectedWorld);

}  // namespace velmor::snapshot
