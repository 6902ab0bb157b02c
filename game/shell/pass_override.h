#pragma once
// Pass overrides from walk.dat: cells of a map the hero may walk onto
// although their tile blocks, looked up by the exploration loop's blocking
// test.

namespace velmor {

// Sets overrideFound to 1 when a (map, row, column) triple of passOverrides
// names the hero's cell on the current map, and leaves it alone otherwise;
// returns whether overrideFound is set.
bool CheckPassOverride();

// Start-up: fills passOverrides from walk.dat, one field per slot.
void LoadPassOverrides();

}  // namespace velmor
