// The snapshot codec on the web page (hosts/snapshot/snapshot_codec.h),
// where there is neither zlib nor nettle: the page's own script
// snapshot_codec.js (pako for zlib's format, @noble/hashes for SHA-256),
// reached through page_library.js. The bytes are zlib's, so a snapshot
// reads the same on the desktop and on the page.

#include <limits>

#include "hosts/snapshot/snapshot_codec.h"
#include "hosts/snapshot/snapshot_error.h"
#include "hosts/web/page_calls.h"

namespace velmor::snapshot {
namespace {

// The page's calls take int lengths; a snapshot's body is far below this
// (kMaxBodyBytes), a world's file may not be.
constexpr std::size_t kLargestCall = std::numeric_limits<int>::max() / 2;

int Length(std::size_t size) {
  if (size > kLargestCall) throw SnapshotError("a file too large for the page's snapshot code");
  return static_cast<int>(size);
}

}  // namespace

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> plain) {
  const int packed = velmor_codec_deflate(plain.data(), Length(plain.size()));
  if (packed < 0) throw SnapshotError("the snapshot cannot be compressed");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(packed));
  velmor_codec_take_packed(out.data());
  return out;
}

bool Inflate(std::span<const std::uint8_t> packed, std::span<std::uint8_t> plain) {
  if (packed.size() > kLargestCall || plain.size() > kLargestCall) return false;
  return velmor_codec_inflate(packed.data(), static_cast<int>(packed.size()), plain.data(),
                              static_cast<int>(plain.size())) == 1;
}

std::uint32_t Crc32(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  unsigned crc = velmor_codec_crc32(0, first.data(), Length(first.size()));
  return velmor_codec_crc32(crc, second.data(), Length(second.size()));
}

struct Sha256::State {
  int hash;
};

Sha256::Sha256() : state_(std::make_unique<State>(State{velmor_codec_sha256_begin()})) {}

// A hash never finished (an exception on the way) is finished here, so
// the page lets go of it.
Sha256::~Sha256() {
  if (state_->hash >= 0) {
    WorldDigest unused{};
    velmor_codec_sha256_finish(state_->hash, unused.data());
  }
}

void Sha256::Add(std::span<const std::uint8_t> bytes) {
  velmor_codec_sha256_add(state_->hash, bytes.data(), Length(bytes.size()));
}

WorldDigest Sha256::Finish() {
  WorldDigest digest{};
  velmor_codec_sha256_finish(state_->hash, digest.data());
  state_->hash = -1;
  return digest;
}

}  // namespace velmor::snapshot
