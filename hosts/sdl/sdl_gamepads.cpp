/*
 * Turns SDL controller events into PadKeys appended to the caller's list. D-pad and left stick
 * changes both feed directions_, whose held direction then passes through repeat_, so the two
 * share one walking state across pads. Other buttons bypass that state and look up their key in
 * bindings_. Time comes in as nowMs from the caller, who must also call Repeat for a held
 * direction to go on giving keys.
 */
#include "hosts/sdl/sdl_gamepads.h"

#include "game/host/keys.h"

namespace velmor::sdl {
namespace {

std::string WalkKey(Walk direction) {
  switch (direction) {
    case Walk::Up:
      return std::string(keys::kUp);
    case Walk::Down:
      return std::string(keys::kDown);
    case Walk::Left:
      return std::string(keys::kLeft);
    case Walk::Right:
      return std::string(keys::kRight);
    case Walk::None:
      break;
  }
  return "";
}

// Walk::None tells Handle that the button is not a direction, so bindings_ is consulted only for
// buttons outside the d-pad.
Walk DpadWalk(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Walk::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Walk::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Walk::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Walk::Right;
    default:
      return Walk::None;
  }
}

}  // namespace

SdlGamepads::SdlGamepads(std::map<SDL_GameControllerButton, std::string> bindings)
    : bindings_(std::move(bindings)) {}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void SdlGamepads::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;  // gone again, or no mapping after all
  // The device index serves only for opening; later button, axis and removal events name the pad
  // by this instance id, so pads_ is keyed by it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL announces the pads present at start-up, which may already be open.
  if (pads_.contains(id)) {
    // SDL counts opens of the same controller, so this gives back only the second one and the
    // stored handle stays valid.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id] = Pad{controller, 0, 0};
}

void SdlGamepads::Close(SDL_JoystickID id) {
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
  // A pad pulled out while a direction is held sends no release for us to rely on, so its share of
  // directions_ is dropped here; Handle calls Update afterwards.
  directions_.Gone(id);
}

// Must follow every change to directions_, so that repeat_ learns what is held now. A direction it
// returns is queued as a fresh press, not as a repeat.
void SdlGamepads::Update(std::uint64_t nowMs, std::vector<PadKey>& keys) {
  if (const std::optional<Walk> walk = repeat_.Hold(directions_.Held(), nowMs)) {
    keys.push_back({WalkKey(*walk), false});
  }
}

void SdlGamepads::Handle(const SDL_Event& event, std::uint64_t nowMs, std::vector<PadKey>& keys) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      Update(nowMs, keys);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      const SDL_JoystickID id = event.cbutton.which;
      if (!pads_.contains(id)) break;
      // Releases are passed on as well as presses, since both change what is held.
      if (const Walk walk = DpadWalk(event.cbutton.button); walk != Walk::None) {
        directions_.Button(id, walk, down);
        Update(nowMs, keys);
        break;
      }
      const auto bound =
          bindings_.find(static_cast<SDL_GameControllerButton>(event.cbutton.button));
      // A bound button gives its key once, on the press; an empty binding gives nothing.
      if (down && bound != bindings_.end() && !bound->second.empty()) {
        keys.push_back({bound->second, false});
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto pad = pads_.find(event.caxis.which);
      if (pad == pads_.end()) break;
      // An event carries one axis only, so the other's last value is kept in the pad and both are
      // handed on together.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->second.stickX = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->second.stickY = event.caxis.value;
      directions_.Stick(pad->first, pad->second.stickX, pad->second.stickY);
      Update(nowMs, keys);
      break;
    }
    default:
      break;
  }
}

void SdlGamepads::Repeat(std::uint64_t nowMs, std::vector<PadKey>& keys) {
  if (const std::optional<Walk> walk = repeat_.Due(nowMs)) keys.push_back({WalkKey(*walk), true});
}

}  // namespace velmor::sdl
