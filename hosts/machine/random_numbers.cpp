// The random generator is velmor's own: SplitMix64 (a Weyl sequence whose
// 64-bit state advances by a fixed odd constant, passed through a
// multiply-xorshift finaliser). Random() takes the top 24 bits of each
// output, so every value is an exact single-precision number in [0, 1).
// Reseed makes the bit pattern of the seed the state: the same seed always
// gives the same sequence, and seeds that differ by one clock step give
// unrelated ones.

#include <bit>

#include "game/host/host.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
namespace {

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;

std::uint64_t NextSplitMix64(std::uint64_t& state) {
  state += kGoldenGamma;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

float Random() {
  constexpr float kOneOver2To24 = 1.0f / 16777216.0f;
  return static_cast<float>(NextSplitMix64(machine::Machine().randomState) >> 40) * kOneOver2To24;
}

void Reseed(double seed) {
  // Adding 0.0 turns -0.0 into 0.0, so the two zeros seed alike.
  machine::Machine().randomState = std::bit_cast<std::uint64_t>(seed + 0.0);
}

}  // namespace velmor
