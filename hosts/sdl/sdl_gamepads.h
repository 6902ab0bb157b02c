#pragma once
// The game controllers plugged in while the window runs, as SDL's game
// controller layer sees them (any pad SDL knows a mapping for): plugged in
// and out at any time, each one's d-pad and left stick walking the hero and
// its buttons giving the keys the settings bind to them.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/run_files/pad_walk.h"

namespace velmor::sdl {

using run_files::PadDirections;
using run_files::Walk;
using run_files::WalkRepeat;

// A key for the game, and whether it is the repeat of a held direction.
struct PadKey {
  std::string key;
  bool repeat = false;
};

class SdlGamepads {
 public:
  explicit SdlGamepads(std::map<SDL_GameControllerButton, std::string> bindings);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes a controller event (anything else is left alone) and adds the
  // keys it gives.
  void Handle(const SDL_Event& event, std::uint64_t nowMs, std::vector<PadKey>& keys);
  // The repeat of a held direction once it is due.
  void Repeat(std::uint64_t nowMs, std::vector<PadKey>& keys);
  // When the next repeat is due; nothing while no direction is held.
  std::optional<std::uint64_t> NextRepeatAt() const { return repeat_.NextAt(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int stickX = 0;
    int stickY = 0;
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void Update(std::uint64_t nowMs, std::vector<PadKey>& keys);

  std::map<SDL_GameControllerButton, std::string> bindings_;
  std::map<SDL_JoystickID, Pad> pads_;
  PadDirections directions_;
  WalkRepeat repeat_;
};

}  // namespace velmor::sdl
