#pragma once
// How a game controller plays, the same on the desktop (hosts/sdl) and on
// the web page (hosts/web): the d-pad and the left stick give the arrow
// keys, a direction held down repeats as a held arrow key does, and the
// buttons give the game keys bound to them, by default those of
// kDefaultPadBindings.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace velmor::run_files {

enum class Walk { None, Up, Down, Left, Right };

// The stick's deflection (-32768..32767 on each axis, y growing downwards)
// as a direction: none inside the dead zone, which keeps a worn stick that
// does not quite centre from walking the hero on its own; otherwise the
// axis pushed furthest.
Walk StickWalk(int x, int y);

// The direction the controllers hold: the d-pad button pressed last and
// still down, on any pad, else the first stick pushed out of its dead zone.
class PadDirections {
 public:
  void Button(int pad, Walk direction, bool down);
  void Stick(int pad, int x, int y);
  // The pad is gone: nothing it held is held any more.
  void Gone(int pad);
  Walk Held() const;

 private:
  struct HeldButton {
    int pad;
    Walk direction;
  };
  std::vector<HeldButton> heldButtons_;  // in the order pressed
  std::map<int, std::pair<int, int>> sticks_;
};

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

// A button, by SDL's name of it ("a" the bottom face button, "start"), and
// the game key it gives, by the settings' name of it (settings.ini).
struct PadBinding {
  std::string_view button;
  std::string_view gameKey;
};
inline constexpr PadBinding kDefaultPadBindings[] = {
    {"a", "enter"}, {"x", "menu"}, {"start", "menu"}, {"back", "escape"}};

}  // namespace velmor::run_files
