#include "hosts/sdl/window_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "hosts/run_files/key_script.h"

namespace velmor::sdl {
namespace {

// The clock's step: 1/1024 s, finer than the 1/18.2 s the game can see.
constexpr double kClockSteps = 1024.0;

}  // namespace

double WindowTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = duration<double>(now - system_clock::from_time_t(seconds)).count();
  const double t = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // A leap second (tm_sec 60) must not reach midnight.
  const double steps =
      std::clamp(std::floor(t * kClockSteps), 0.0, run_files::kSecondsPerDay * kClockSteps - 1);
  return steps / kClockSteps;
}

}  // namespace velmor::sdl
