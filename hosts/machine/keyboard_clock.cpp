// Keys and the time of day, both taken from the front end.

#include <cmath>

#include "game/host/host.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
namespace {

// The PC's timer ticks 1193180 / 65536 times a second (about 18.2).
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
// A reading exactly on a tick can come out a hair below it in floating
// point; this much (far less than a microsecond) keeps it on the tick.
constexpr double kTickTolerance = 1e-6;

}  // namespace

std::string WaitKey() { return machine::TheFrontend().WaitKey(); }

std::string WaitExplorationKey() { return machine::TheFrontend().WaitExplorationKey(); }

void DiscardTypedKeys() { machine::TheFrontend().DiscardTypedKeys(); }

float ClockSeconds() {
  const double ticks =
      std::floor(machine::TheFrontend().ClockNow() * kTicksPerSecond + kTickTolerance);
  return static_cast<float>(ticks / kTicksPerSecond);
}

}  // namespace velmor
