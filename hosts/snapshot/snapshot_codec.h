#pragma once
// The two pieces of outside code a snapshot needs, behind one interface:
// zlib-format deflate (with its CRC-32) for the file, SHA-256 for the
// world's identity. The desktop's are zlib and nettle
// (snapshot_codec_native.cpp); the web page, which has neither, has its own
// (hosts/web/snapshot_codec_web.cpp). Both write and read the same bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hosts/snapshot/world_identity.h"

namespace velmor::snapshot {

// `plain` in the zlib format (RFC 1950) at the quickest level. Throws
// SnapshotError.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> plain);

// Unpacks zlib-format `packed` into `plain`; true only when it fills
// `plain` exactly and the stream ends there, its checksum right.
bool Inflate(std::span<const std::uint8_t> packed, std::span<std::uint8_t> plain);

// The CRC-32 (as zlib's crc32) of `first` followed by `second`.
std::uint32_t Crc32(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);

// SHA-256 over bytes given in parts.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  WorldDigest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmor::snapshot
