#pragma once
// A generated world much bigger than the bundled one, so that every scan the
// game makes is long: 460 tiles, 121 maps, a portal section for every map
// with the start map's section last, a long rndbattl.dat with the start
// map's section last, 999 pass-override fields and a speech.dat of 1,000
// sections with the benchmark's own label last.

#include <memory>

#include "tests/support/fixture_world.h"

namespace velmor::bench {

// The label of the one-page dialogue at the very end of speech.dat.
inline constexpr const char* kLastDialogue = "BenchmarkEnd";

// The world on a fresh temporary drive, removed again with the result.
std::unique_ptr<test::FixtureWorld> MakeLargeWorld();

}  // namespace velmor::bench
