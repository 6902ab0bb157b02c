#include "hosts/sdl/sdl_frontend.h"

#include <SDL2/SDL.h>

#include <exception>
#include <stdexcept>
#include <utility>

#include "hosts/machine/snapshot_access.h"
#include "hosts/sdl/screenshot_folder.h"
#include "hosts/sdl/window_clock.h"

namespace velmor::sdl {
namespace {

// While a program the game started runs without asking for a key, the
// window looks at its events this often: a close comes as an event, which
// no signal announces.
constexpr int kStopCheckMs = 100;

// No one answers a picture within a tenth of a second: a key typed sooner
// after it shows was typed ahead.
constexpr std::uint64_t kNoAnswerYetMs = 100;

}  // namespace

SdlFrontend::ControllerSubsystem::ControllerSubsystem() {
  // The game is played without a controller just as well.
  started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlFrontend::ControllerSubsystem::~ControllerSubsystem() {
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlFrontend::SdlFrontend(std::unique_ptr<SdlVideo> video, const SdlOptions& options)
    : video_(std::move(video)),
      window_(options.scale),
      picture_(window_.Get(), options.scaling),
      keyboard_(options.keys),
      snapshots_(window_, picture_, options.resume),
      reloadWatch_(options.drive) {
  // The recording starts with the clock the program starts with.
  if (options.record) recorder_.emplace(*options.record, WindowTimeOfDay());
  window_.Show();
  if (options.fullscreen) SetFullscreen(true);
  if (controllers_.started) gamepads_.emplace(options.pad);
  SDL_StartTextInput();
}

SdlFrontend::~SdlFrontend() {
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
}

std::string SdlFrontend::WaitKey() {
  DrainEvents();
  if (discardAtNextWait_) {
    discardAtNextWait_ = false;
    keyboard_.Clear();
    dropTypedUntil_ = SDL_GetTicks64() + kNoAnswerYetMs;
  }
  for (;;) {
    // Not in a fight: the battle program's keys are waited for here too.
    if (reloadAsked_ && !machine::ChildProgramRunning()) {
      reloadAsked_ = false;
      keyboard_.Clear();
      // The run starts again and writes tile.lst anew.
      standing_.Forget();
      snapshots_.Reload(recorder_.has_value());
    }
    // Shown even when a key typed ahead is already waiting, so that every
    // screen the program stops at is seen.
    picture_.PresentIfChanged();
    if (!keyboard_.Empty()) return TakeKey();
    WaitForEvent();
    DrainEvents();
  }
}

std::string SdlFrontend::WaitExplorationKey() {
  snapshots_.ExplorationWaitBegins();
  ShowStanding();
  std::string key;
  try {
    key = WaitKey();
  } catch (...) {
    // A stop, or a reload.
    snapshots_.ExplorationWaitEnds();
    throw;
  }
  snapshots_.ExplorationWaitEnds();
  return key;
}

void SdlFrontend::RunEnded() { snapshots_.RunEnded(); }

void SdlFrontend::ShowStanding(bool filesPutBack) {
  if (filesPutBack) standing_.Forget();
  // The hero's level and health, which the game's screen never shows, in
  // the title whenever it has nothing else to say.
  window_.SetStandingTitle(standing_.At(WindowTimeOfDay()) +
                           (snapshots_.OffersNewGame() ? "; F2 starts a new game instead" : ""));
}

void SdlFrontend::WaitForEvent() {
  SDL_Event event;
  // Woken for a held direction's repeat, and for the title to say again
  // what it always says once a message has been read.
  const std::optional<std::uint64_t> repeatAt =
      gamepads_ ? gamepads_->NextRepeatAt() : std::nullopt;
  std::optional<std::uint64_t> wakeAt = window_.TitleMessageEndsAt();
  if (repeatAt && (!wakeAt || *repeatAt < *wakeAt)) wakeAt = repeatAt;
  if (!wakeAt) {
    if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(SdlErrorText("waiting for a key"));
    HandleEvent(event);
    return;
  }
  const std::uint64_t now = SDL_GetTicks64();
  if (now < *wakeAt && SDL_WaitEventTimeout(&event, static_cast<int>(*wakeAt - now)) == 1) {
    HandleEvent(event);
    return;
  }
  // Events that came in the meantime go first: a direction let go of gives
  // no more repeats.
  DrainEvents();
  window_.EndTitleMessageIfDue(SDL_GetTicks64());
  if (gamepads_) {
    std::vector<PadKey> keys;
    gamepads_->Repeat(SDL_GetTicks64(), keys);
    QueuePadKeys(keys);
  }
}

double SdlFrontend::ClockNow() {
  const double now = WindowTimeOfDay();
  if (recorder_) recorder_->Reading(now);
  return now;
}

void SdlFrontend::ScreenChanged() { picture_.ScreenChanged(); }

void SdlFrontend::DiscardTypedKeys() {
  DrainEvents();
  keyboard_.Clear();
  // A program asks for this as it opens (the battle program, as a fight
  // opens), and then loads and draws before it first waits for a key: what
  // the player types meanwhile was still meant for what came before, and
  // so is what he types just after its first picture shows, before anyone
  // could have seen it.
  discardAtNextWait_ = true;
}

void SdlFrontend::CheckStop() {
  // A stop signal SDL's own handler did not turn into a quit event.
  if (StopSignalReceived() != 0) throw machine::StopRequested{};
  DrainEvents();
  window_.EndTitleMessageIfDue(SDL_GetTicks64());
  picture_.PresentIfChanged();
}

int SdlFrontend::StopCheckIntervalMs() const { return kStopCheckMs; }

std::string SdlFrontend::TakeKey() {
  std::string key = keyboard_.Take();
  window_.StopFitting();
  if (recorder_) recorder_->Key(key, WindowTimeOfDay());
  return key;
}

void SdlFrontend::QueuePadKeys(const std::vector<PadKey>& keys) {
  for (const PadKey& key : keys) keyboard_.Queue(key.key, key.repeat);
}

void SdlFrontend::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlFrontend::DropIfTypedAhead(std::uint32_t typedAt) {
  // Every key queued since the wait began was typed before this one.
  if (typedAt < dropTypedUntil_) keyboard_.Clear();
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  if (reloadWatch_.IsBuildLanded(event.type)) {
    reloadAsked_ = true;
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      // The last window closed, or SIGINT or SIGTERM (SDL's handlers).
      throw machine::StopRequested{};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw machine::StopRequested{};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          window_.FitToDesktop();
          picture_.WindowChanged();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          picture_.WindowChanged();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // On the first screen of a resumed game, before the game's first key,
      // F2 is the window's own: a new game instead.
      if (event.key.keysym.sym == SDLK_F2 && event.key.repeat == 0 && snapshots_.OffersNewGame()) {
        snapshots_.StartNewGame();
        ShowStanding(true);
        break;
      }
      RunWindowKey(keyboard_.Press(event.key));
      DropIfTypedAhead(event.key.timestamp);
      break;
    case SDL_TEXTINPUT:
      keyboard_.Text(event.text);
      DropIfTypedAhead(event.text.timestamp);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      if (gamepads_) {
        std::vector<PadKey> keys;
        gamepads_->Handle(event, SDL_GetTicks64(), keys);
        QueuePadKeys(keys);
        DropIfTypedAhead(static_cast<Uint32>(SDL_GetTicks64()));
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      // Where SDL puts the frame buffer on the screen through a renderer.
      picture_.WindowChanged();
      break;
    default:
      break;
  }
}

void SdlFrontend::RunWindowKey(WindowKey key) {
  switch (key) {
    case WindowKey::None:
      break;
    case WindowKey::ToggleFullscreen:
      SetFullscreen(!window_.Fullscreen());
      break;
    case WindowKey::Screenshot:
      SaveScreenshot();
      break;
    case WindowKey::SaveSnapshot:
      snapshots_.Key(true);
      break;
    case WindowKey::LoadSnapshot:
      // The loaded game's hero, not the one of a moment ago.
      if (snapshots_.Key(false)) ShowStanding(true);
      break;
    case WindowKey::ReloadWorld:
      reloadAsked_ = true;
      break;
  }
}

void SdlFrontend::SetFullscreen(bool full) {
  window_.SetFullscreen(full);
  picture_.WindowChanged();
}

void SdlFrontend::SaveScreenshot() {
  // In the title too, where a player who started the game from the
  // desktop's menu sees it.
  try {
    window_.ShowInTitle("Screen shot saved as " + SaveScreenshotNow().string());
  } catch (const std::exception& failure) {
    // A shot that cannot be saved must not end the game.
    window_.ShowInTitle("No screen shot", failure.what());
  }
}

}  // namespace velmor::sdl
