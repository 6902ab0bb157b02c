// The snapshot reader on any bytes: a refusal (SnapshotError) or a snapshot
// whose fields are all in range and that is written back to the same
// bytes' meaning. The input is read as it is, and once more with its
// checksum made right, so that the body's reader is reached too.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hosts/snapshot/snapshot_error.h"
#include "hosts/snapshot/snapshot_format.h"

namespace {

using velmor::snapshot::DecodeSnapshot;
using velmor::snapshot::kHeaderBytes;
using velmor::snapshot::SnapshotError;
using velmor::snapshot::WorldDigest;

// The world the header names is taken as the running one; otherwise every
// input would stop at "another world".
WorldDigest HeaderWorld(const std::vector<std::uint8_t>& bytes) {
  WorldDigest world{};
  if (bytes.size() >= 12 + world.size()) std::memcpy(world.data(), bytes.data() + 12, world.size());
  return world;
}

void Read(const std::vector<std::uint8_t>& bytes) {
  try {
    const auto snapshot = DecodeSnapshot(bytes, HeaderWorld(bytes));
    const std::vector<std::uint8_t> again = EncodeSnapshot(*snapshot);
    const auto reread = DecodeSnapshot(again, snapshot->world);
    if (EncodeSnapshot(*reread) != again) __builtin_trap();
  } catch (const SnapshotError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  Read(bytes);
  if (bytes.size() >= kHeaderBytes) {
    uLong crc = crc32(0, Z_NULL, 0);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(kHeaderBytes - 4));
    crc = crc32(crc, bytes.data() + kHeaderBytes, static_cast<uInt>(bytes.size() - kHeaderBytes));
    for (int i = 0; i < 4; ++i)
      bytes[kHeaderBytes - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    Read(bytes);
  }
  return 0;
}
