// The desktop's snapshot codec: zlib and nettle, from Debian.

#include <nettle/sha2.h>
#include <zlib.h>

#include "hosts/snapshot/snapshot_codec.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::snapshot {

// compressBound gives the worst-case packed size, so compress2 has room for incompressible input
// too. It then overwrites packedSize with the length really used, to which the buffer is cut.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> plain) {
  uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, plain.data(), static_cast<uLong>(plain.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw SnapshotError("the snapshot cannot be compressed");
  }
  packed.resize(packedSize);
  return packed;
}

bool Inflate(std::span<const std::uint8_t> packed, std::span<std::uint8_t> plain) {
  // Goes in as the room available and comes out as the bytes written. A stream too long for
  // `plain` makes uncompress fail; one too short returns Z_OK, and only the size comparison
  // refuses it.
  uLongf unpacked = static_cast<uLongf>(plain.size());
  return uncompress(plain.data(), &unpacked, packed.data(), static_cast<uLong>(packed.size())) ==
             Z_OK &&
         unpacked == plain.size();
}

std::uint32_t Crc32(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  uLong crc = crc32(0, Z_NULL, 0);
  crc = crc32(crc, first.data(), static_cast<uInt>(first.size()));
  // Carrying the running value on gives the checksum of both spans laid end to end, without
  // joining them.
  crc = crc32(crc, second.data(), static_cast<uInt>(second.size()));
  return static_cast<std::uint32_t>(crc);
}

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }
// Defined here, where State is complete, as unique_ptr needs to delete it.
Sha256::~Sha256() = default;

void Sha256::Add(std::span<const std::uint8_t> bytes) {
  sha256_update(&state_->context, bytes.size(), bytes.data());
}

WorldDigest Sha256::Finish() {
  WorldDigest digest{};
  sha256_digest(&state_->context, digest.size(), digest.data());
  return digest;
}

}  // namespace velmor::snapshot
