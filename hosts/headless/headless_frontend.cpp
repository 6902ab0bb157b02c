#include "hosts/headless/headless_frontend.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "hosts/run_files/screenshot.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::headless {

using run_files::KeyScript;
using run_files::ScriptStep;

HeadlessFrontend::HeadlessFrontend(KeyScript script, double startClock,
                                   std::filesystem::path startFolder)
    : script_(std::move(script)),
      clock_(script_.startClock.value_or(startClock)),
      startFolder_(std::move(startFolder)) {}

std::string HeadlessFrontend::WaitKey() { return NextKey(false); }

std::string HeadlessFrontend::WaitExplorationKey() { return NextKey(true); }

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
  clock_ = std::fmod(clock_ + seconds, run_files::kSecondsPerDay);
}

void HeadlessFrontend::SaveOrLoad(const ScriptStep& step) {
  const std::filesystem::path file = startFolder_ / step.file;
  try {
    if (step.kind == ScriptStep::Kind::Save) {
      snapshot::SaveSnapshot(file, clock_);
    } else {
      clock_ = snapshot::LoadSnapshot(file);
    }
  } catch (const snapshot::SnapshotError& failure) {
    std::cerr << "velmor: " << (step.kind == ScriptStep::Kind::Save ? "save=" : "load=")
              << step.file << " (line " << step.line << "): " << failure.what() << std::endl;
  }
}

std::string HeadlessFrontend::NextKey(bool exploring) {
  if (exploring) {
    for (const ScriptStep& step : heldBack_) SaveOrLoad(step);
    heldBack_.clear();
  }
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
        run_files::WriteScreenshot(startFolder_ / step.file);
        break;
      case ScriptStep::Kind::Save:
      case ScriptStep::Kind::Load:
        if (exploring) {
          SaveOrLoad(step);
        } else {
          heldBack_.push_back(step);
        }
        break;
    }
  }
  for (const ScriptStep& step : heldBack_) {
    std::cerr << "velmor: " << (step.kind == ScriptStep::Kind::Save ? "save=" : "load=")
              << step.file << " (line " << step.line
              << ") not carried out: the keys ran out before the next exploration wait"
              << std::endl;
  }
  heldBack_.clear();
  throw machine::KeysExhausted{};
}

}  // namespace velmor::headless
