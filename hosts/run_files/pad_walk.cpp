/*
 * Reduces pad buttons and sticks to one walking direction and times its repeats. PadDirections
 * keeps what is held on each pad, and Held lets any button win over the sticks. WalkRepeat gives a
 * new direction's first step from Hold at once and later ones from Due.
 */
#include "hosts/run_files/pad_walk.h"

#include <algorithm>
#include <cstdlib>

namespace velmor::run_files {
namespace {

// A quarter of the stick's travel: beyond what a resting stick drifts, well
// short of a deliberate push.
constexpr int kDeadZone = 8192;

}  // namespace

Walk StickWalk(int x, int y) {
  const int across = std::abs(x);
  const int down = std::abs(y);
  if (across < kDeadZone && down < kDeadZone) return Walk::None;
  // The longer axis decides and a tie goes across: (20000, -20000) is Right.
  if (across >= down) return x < 0 ? Walk::Left : Walk::Right;
  return y < 0 ? Walk::Up : Walk::Down;
}

void PadDirections::Button(int pad, Walk direction, bool down) {
  // Erasing first keeps a repeated press from being listed twice and moves it to the back, where
  // Held looks.
  std::erase_if(heldButtons_, [&](const HeldButton& held) {
    return held.pad == pad && held.direction == direction;
  });
  if (down) heldButtons_.push_back({pad, direction});
}

void PadDirections::Stick(int pad, int x, int y) { sticks_[pad] = {x, y}; }

void PadDirections::Gone(int pad) {
  std::erase_if(heldButtons_, [&](const HeldButton& held) { return held.pad == pad; });
  sticks_.erase(pad);
}

Walk PadDirections::Held() const {
  if (!heldButtons_.empty()) return heldButtons_.back().direction;
  for (const auto& [pad, stick] : sticks_) {
    if (const Walk walk = StickWalk(stick.first, stick.second); walk != Walk::None) return walk;
  }
  return Walk::None;
}

std::optional<Walk> WalkRepeat::Hold(Walk direction, std::uint64_t nowMs) {
  if (direction == held_) return std::nullopt;
  held_ = direction;
  if (direction == Walk::None) return std::nullopt;
  nextMs_ = nowMs + kRepeatDelayMs;
  return direction;
}

std::optional<Walk> WalkRepeat::Due(std::uint64_t nowMs) {
  if (held_ == Walk::None || nowMs < nextMs_) return std::nullopt;
  // Counted from now, so a late call gives one step, not a burst.
  nextMs_ = nowMs + kRepeatIntervalMs;
  return held_;
}

std::optional<std::uint64_t> WalkRepeat::NextAt() const {
  if (held_ == Walk::None) return std::nullopt;
  return nextMs_;
}

}  // namespace velmor::run_files
