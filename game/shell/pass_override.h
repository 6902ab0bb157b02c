#pragma once

namespace velmor {

// Sets overrideFound to 1 when a (map, row, column) triple of passOverrides
// names the hero's cell on the current map, and leaves it alone otherwise;
// returns whether overrideFound is set.
bool CheckPassOverride();

// Start-up: fills passOverrides from walk.dat, one field per slot.
void LoadPassOverrides();

}  // namespace velmor
