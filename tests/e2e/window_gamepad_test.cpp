// Game controllers in the real window: SDL's virtual joystick, plugged into
// the window's own SDL as a game controller, walks the hero in the game on
// a small world. The pad lives inside the process that owns the window, so
// the game runs here, on the window front end, and the test works the pad
// between the keys the game waits for. What the game got ends in the state
// dump, which must equal a headless run of the same keys.
#if VELMOR_HAVE_SDL

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_run.h"
#include "app/state_dump.h"
#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "hosts/sdl/sdl_frontend.h"
#include "tests/e2e/window_session.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

// The window's front end, with the test's hand on the pad: before each key
// the game waits for, the next step works the pad; when the steps are done
// the window is closed.
class PadAtTheWindow : public machine::Frontend {
 public:
  PadAtTheWindow(sdl::SdlFrontend& window, std::deque<std::function<void()>> steps)
      : window_(window), steps_(std::move(steps)) {}
  std::string WaitKey() override {
    if (steps_.empty()) throw machine::StopRequested{};
    const std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    keys.push_back(window_.WaitKey());
    return keys.back();
  }
  double ClockNow() override { return window_.ClockNow(); }
  void ScreenChanged() override { window_.ScreenChanged(); }

  std::vector<std::string> keys;  // what the game got

 private:
  sdl::SdlFrontend& window_;
  std::deque<std::function<void()>> steps_;
};

// One virtual game controller: SDL maps its buttons and axes in SDL's own
// order of controller buttons and axes.
class VirtualPad {
 public:
  VirtualPad() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~VirtualPad() { Unplug(); }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

class WindowGamepad : public WithVirtualDisplay<testing::Test> {};

TEST_F(WindowGamepad, WalksTheHeroAndGivesTheBoundKeysPluggedInAndOut) {
  FixtureWorld world;
  world.GrassField().Write();
  const std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", Display().Name().c_str(), 1);

  sdl::SdlOptions options;
  options.scale = 1;
  // As the settings file binds them: Y gives Enter, A nothing; Start keeps
  // its menu key.
  std::vector<sdl::SettingsProblem> problems;
  options.pad = sdl::ParseWindowSettings("pad.y = enter\npad.a = none\n", problems).pad;
  ASSERT_TRUE(problems.empty());
  sdl::SdlFrontend window(std::make_unique<sdl::SdlVideo>(), options);

  std::unique_ptr<VirtualPad> first;
  std::unique_ptr<VirtualPad> second;
  // A pad plugged in, which the window takes up as it looks at its events:
  // as with a real pad, its buttons are pressed after that. Plugging in
  // gives no key (the keys the game got are checked below).
  auto plugIn = [&] {
    auto pad = std::make_unique<VirtualPad>();
    window.CheckStop();
    return pad;
  };
  std::deque<std::function<void()>> steps = {
      // Plugged in while the game runs, the d-pad pressed and held: one
      // step at once, one more when the held direction repeats.
      [&] {
        first = plugIn();
        first->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
      },
      [] {},
      // The stick, pushed well past its dead zone.
      [&] {
        first->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        first->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
      },
      [&] {
        first->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        first->Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
      },
      // Inside the dead zone the stick gives nothing; the d-pad goes on.
      [&] {
        first->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        first->Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
        first->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
      },
      // Pulled out with the d-pad still held; a second pad plugged in. Once
      // its d-pad is let go, nothing is held any more: the first pad's
      // direction went with it.
      [&] {
        first->Unplug();
        second = plugIn();
        second->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
      },
      // Buttons as bound.
      [&] {
        second->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        second->Button(SDL_CONTROLLER_BUTTON_Y, true);
      },
      [&] {
        second->Button(SDL_CONTROLLER_BUTTON_Y, false);
        second->Button(SDL_CONTROLLER_BUTTON_A, true);
        second->Button(SDL_CONTROLLER_BUTTON_START, true);
      },
  };
  PadAtTheWindow pad(window, std::move(steps));
  machine::MachineConfig config;
  config.driveC = world.Drive();
  const RunOutcome outcome = PlayGame(config, pad);
  const Dump windowDump = StateDump(outcome, pad.ClockNow(), machine::Screen().palette, state);
  second.reset();
  first.reset();
  setenv("DISPLAY", savedDisplay.c_str(), 1);

  const std::vector<std::string_view> expected = {keys::kRight, keys::kRight, keys::kLeft,
                                                  keys::kUp,    keys::kDown,  keys::kLeft,
                                                  keys::kEnter, "m"};
  EXPECT_EQ(pad.keys, std::vector<std::string>(expected.begin(), expected.end()));

  const std::filesystem::path dumpFile = world.Root() / "headless.json";
  const RunResult headless = RunProgram({"--headless", "--keys", "-", "--drive-c",
                                         world.Drive().string(), "--dump-state", dumpFile.string()},
                                        "right right left up down left enter m", world.Root());
  // This world has no menu: the menu key stops both runs on the file the
  // menu would have read.
  ASSERT_EQ(headless.exitStatus, 1) << headless.Describe();
  std::ifstream dumpText(dumpFile);
  const Dump headlessDump = Dump::parse(dumpText);
  EXPECT_EQ(windowDump["end"], headlessDump["end"]);
  EXPECT_EQ(windowDump["error"], headlessDump["error"]);
  Dump headlessState = headlessDump["state"];
  Dump windowState = windowDump["state"];
  // When the game last looked for an encounter follows each run's clock.
  headlessState.erase("lastEncounterCheck");
  windowState.erase("lastEncounterCheck");
  EXPECT_EQ(windowState, headlessState);
}

}  // namespace
}  // namespace velmor::test

#endif  // VELMOR_HAVE_SDL
