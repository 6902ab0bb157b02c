/*
 * Plays a key script to the program: a request for a key carries out the script's steps in order
 * until a key step turns up. Steps pass through a one-step lookahead, so a clock reading can take
 * a busy= step and leave any other kind for the next key request. Both kinds of wait share one
 * loop and differ only in how they treat snapshots.
 */
#include "hosts/headless/headless_frontend.h"

#include <cmath>
#include <string>
#include <utility>

#include "hosts/machine/error_line.h"
#include "hosts/run_files/screenshot.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::headless {

using run_files::KeyScript;
using run_files::ScriptStep;

namespace {

// "velmor: save=FILE (line N)", as a line about a save= or load= begins.
std::string AboutSaveOrLoad(const ScriptStep& step) {
  return std::string("velmor: ") + (step.kind == ScriptStep::Kind::Save ? "save=" : "load=") +
         step.file + " (line " + std::to_string(step.line) + ")";
}

}  // namespace

// position_ and clock_ are set from script_, not from the moved-from parameter, so script_ must
// stay declared before both.
HeadlessFrontend::HeadlessFrontend(KeyScript script, double startClock,
                                   std::filesystem::path startFolder)
    : script_(std::move(script)),
      position_(script_.Start()),
      clock_(script_.StartClock().value_or(startClock)),
      startFolder_(std::move(startFolder)) {}

std::string HeadlessFrontend::WaitKey() { return NextKey(false); }

std::string HeadlessFrontend::WaitExplorationKey() { return NextKey(true); }

double HeadlessFrontend::ClockNow() {
  // The time the program spent between two readings, as a recorded window
  // session saw it.
  if (const ScriptStep* step = Ahead(); step && step->kind == ScriptStep::Kind::Busy) {
    // One reading takes one busy= step; two in a row need two readings.
    MoveClock(Take().seconds);
  }
  return clock_;
}

// The pointer holds only until Take, which empties ahead_.
const ScriptStep* HeadlessFrontend::Ahead() {
  if (!ahead_) ahead_ = script_.Next(position_);
  return ahead_ ? &*ahead_ : nullptr;
}

// Call only after Ahead has returned a step.
ScriptStep HeadlessFrontend::Take() {
  ScriptStep step = std::move(*ahead_);
  ahead_.reset();
  return step;
}

// From 86390, a move of 20 seconds ends at 10.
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
      // When the load throws, clock_ keeps its old value.
      clock_ = snapshot::LoadSnapshot(file);
    }
  } catch (const snapshot::SnapshotError& failure) {
    machine::WriteErrorLine(AboutSaveOrLoad(step) + ": " + failure.what());
  }
}

std::string HeadlessFrontend::NextKey(bool exploring) {
  if (exploring) {
    // Held steps go first to keep script order; a held save records the clock as it stands now,
    // not where its token stood.
    for (const ScriptStep& step : heldBack_) SaveOrLoad(step);
    heldBack_.clear();
  }
  while (Ahead()) {
    const ScriptStep step = Take();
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
  // An exploration wait gets here with nothing held.
  for (const ScriptStep& step : heldBack_) {
    machine::WriteErrorLine(AboutSaveOrLoad(step) +
                            " not carried out: the keys ran out before the next exploration wait");
  }
  heldBack_.clear();
  throw machine::KeysExhausted{};
}

}  // namespace velmor::headless
