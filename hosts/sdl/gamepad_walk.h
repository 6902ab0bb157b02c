#pragma once
// How a game controller walks the hero, kept free of SDL so that the rules
// can be checked on their own: the d-pad and the left stick give the arrow
// keys, and a direction held down repeats as a held arrow key does.

#include <cstdint>
#include <optional>

namespace velmor::sdl {

enum class Walk { None, Up, Down, Left, Right };

// The stick's deflection (SDL's -32768..32767 on each axis, y growing
// downwards) as a direction: none inside the dead zone, which keeps a worn
// stick that does not quite centre from walking the hero on its own;
// otherwise the axis pushed furthest.
Walk StickWalk(int x, int y);

// A held direction's key repeat: the key comes at once when a direction is
// taken, again after kRepeatDelayMs, then every kRepeatIntervalMs for as
// long as it is held.
class WalkRepeat {
 public:
  static constexpr std::uint64_t kRepeatDelayMs = 500;
  static constexpr std::uint64_t kRepeatIntervalMs = 50;

  // The direction held from now on; the direction to give at once when it
  // is a new one.
  std::optional<Walk> Hold(Walk direction, std::uint64_t nowMs);
  // The repeat whose time has come by `nowMs`, if any; the next one is then
  // an interval later (repeats missed while the program was busy are not
  // made up for, so the hero stops when the direction is let go).
  std::optional<Walk> Due(std::uint64_t nowMs);
  // When the next repeat is due; nothing while no direction is held.
  std::optional<std::uint64_t> NextAt() const;

 private:
  Walk held_ = Walk::None;
  std::uint64_t nextMs_ = 0;
};

}  // namespace velmor::sdl
