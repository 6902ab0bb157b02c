#include "hosts/headless/headless_frontend.h"

#include <cmath>
#include <utility>

#include "hosts/headless/screenshot.h"

namespace velmor::machine {

HeadlessFrontend::HeadlessFrontend(KeyScript script, double startClock,
                                   std::filesystem::path startFolder)
    : script_(std::move(script)),
      clock_(script_.startClock.value_or(startClock)),
      startFolder_(std::move(startFolder)) {}

std::string HeadlessFrontend::WaitKey() { return NextKey(); }

std::string HeadlessFrontend::PollKey() { return NextKey(); }

double HeadlessFrontend::ClockNow() {
  // The time the program spent between two readings, as a recorded window
  // session saw it.
  if (next_ < script_.steps.size() && script_.steps[next_].kind == ScriptStep::Kind::Busy) {
    MoveClock(script_.steps[next_++].seconds);
  }
  return clock_;
}

void HeadlessFrontend::MoveClock(double seconds) {
  // Past midnight the clock starts again at 0, as the PC's did.
  clock_ = std::fmod(clock_ + seconds, kSecondsPerDay);
}

std::string HeadlessFrontend::NextKey() {
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::Key:
        return step.key;
      case ScriptStep::Kind::Wait:
      case ScriptStep::Kind::Busy:
        MoveClock(step.seconds);
        break;
      case ScriptStep::Kind::Clock:
        clock_ = step.seconds;
        break;
      case ScriptStep::Kind::Shot:
        WriteScreenshot(startFolder_ / step.file);
        break;
    }
  }
  throw KeysExhausted{};
}

}  // namespace velmor::machine
