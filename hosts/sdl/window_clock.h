#pragma once
// The window's clock: the local time of day at every reading.

namespace velmor::sdl {

// Seconds since midnight now, local time, rounded down to a step of 1/1024
// s. Such numbers add up exactly and print as short exact decimals, so a
// recorded session's wait= and busy= tokens give the replay the very same
// clock.
double WindowTimeOfDay();

}  // namespace velmor::sdl
