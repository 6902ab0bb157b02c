#include "hosts/sdl/sdl_frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "game/host/keys.h"
#include "hosts/machine/snapshot_access.h"
#include "hosts/run_files/key_script.h"
#include "hosts/sdl/desktop_window_manager.h"
#include "hosts/sdl/screenshot_folder.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/snapshot_slots.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"
#include "png/indexed_png.h"

namespace velmor::machine {
namespace {

// While a program the game started runs without asking for a key, the
// window looks at its events this often: a close comes as an event, which
// no signal announces.
constexpr int kStopCheckMs = 100;

// The clock's step: 1/1024 s, finer than the 1/18.2 s the game can see.
constexpr double kClockSteps = 1024.0;

std::string SdlErrorText(std::string_view what) {
  const char* error = SDL_GetError();
  return std::string(what) + ": " + (error && *error ? error : "unknown SDL error");
}

// The texture's pixels: the format of a window's frame buffer on every
// common desktop, so the software renderer copies without converting, and
// without alpha, so it copies without blending.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;

// How long a text event may lag behind the key press it belongs to.
constexpr Uint32 kTextLag = 250;  // ms

struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

Borders WindowBorders(SDL_Window* window) {
  Borders borders;
  // Fails, leaving nothing filled in, where there is no window manager.
  if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    return {};
  }
  return borders;
}

std::uint32_t Argb(const std::array<std::uint8_t, 3>& entry) {
  return 0xFF000000u | std::uint32_t{png::SixBitTo8(entry[0])} << 16 |
         std::uint32_t{png::SixBitTo8(entry[1])} << 8 | png::SixBitTo8(entry[2]);
}

}  // namespace

bool SdlDisplayAvailable(std::string& why) {
  const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // Without either of these there is no desktop to open a window on, and
  // asking SDL would only add the display libraries' own complaints.
  if (!chosen && SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  IgnoreErrorsOfVanishedWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SdlErrorText("SDL video");
    return false;
  }
  // With no display SDL quietly falls back to a driver that shows nothing,
  // and the game would wait for keys no one can press. Only someone who
  // names such a driver in SDL_VIDEODRIVER gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver == "offscreen" || driver == "dummy";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (invisible && !chosen) {
    why = "no display: SDL found only its \"" + std::string(driver) + "\" video driver";
    return false;
  }
  return true;
}

double WindowTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = duration<double>(now - system_clock::from_time_t(seconds)).count();
  const double t = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // A leap second (tm_sec 60) must not reach midnight.
  const double steps =
      std::clamp(std::floor(t * kClockSteps), 0.0, run_files::kSecondsPerDay * kClockSteps - 1);
  return steps / kClockSteps;
}

SdlFrontend::VideoSubsystem::VideoSubsystem() {
  IgnoreErrorsOfVanishedWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(SdlErrorText("cannot start SDL video"));
  }
}

SdlFrontend::VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

SdlFrontend::ControllerSubsystem::ControllerSubsystem() {
  // The game is played without a controller just as well.
  started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlFrontend::ControllerSubsystem::~ControllerSubsystem() {
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlFrontend::Destroy::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlFrontend::Destroy::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void SdlFrontend::Destroy::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SdlFrontend::SdlFrontend(const SdlOptions& options)
    : scaling_(options.scaling), boundKeys_(options.keys), resumePending_(options.resume) {
  // The recording starts with the clock the program starts with.
  if (options.record) recorder_.emplace(*options.record, WindowTimeOfDay());

  // Chosen by measurement (bench/window_benchmark.cpp); the environment's
  // own choice wins over these.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect usable{0, 0, 2 * kPictureUnitWidth, 2 * kPictureUnitHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = options.scale > 0 ? options.scale : ScaleThatFits(usable.w, usable.h);
  fitPending_ = options.scale <= 0;
  // Hidden until its size is settled, so that no window manager sees it at
  // a size it does not keep.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow("velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPictureUnitWidth * scale, kPictureUnitHeight * scale, flags));
  if (!window_) throw std::runtime_error(SdlErrorText("cannot open the window"));
  SDL_SetWindowMinimumSize(window_.get(), kPictureUnitWidth, kPictureUnitHeight);

  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw std::runtime_error(SdlErrorText("cannot draw in the window"));
  SDL_ShowWindow(window_.get());
  FitWindowToDesktop();
  if (options.fullscreen) SetFullscreen(true);
  if (controllers_.started) gamepads_.emplace(options.pad);
  SDL_StartTextInput();
}

SdlFrontend::~SdlFrontend() {
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlFrontend::FitWindowToDesktop() {
  if (!fitPending_ || Fullscreen()) return;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  const Borders borders = WindowBorders(window_.get());
  const int scale = ScaleThatFits(usable.w - borders.left - borders.right,
                                  usable.h - borders.top - borders.bottom);
  const int width = kPictureUnitWidth * scale;
  const int height = kPictureUnitHeight * scale;
  int shownWidth = 0;
  int shownHeight = 0;
  SDL_GetWindowSize(window_.get(), &shownWidth, &shownHeight);
  if (shownWidth == width && shownHeight == height) return;
  SDL_SetWindowSize(window_.get(), width, height);
  const int outerWidth = width + borders.left + borders.right;
  const int outerHeight = height + borders.top + borders.bottom;
  SDL_SetWindowPosition(window_.get(),
                        usable.x + std::max(0, (usable.w - outerWidth) / 2) + borders.left,
                        usable.y + std::max(0, (usable.h - outerHeight) / 2) + borders.top);
  windowDirty_ = true;
}

void SdlFrontend::CreateTexture(int width, int rows) {
  texture_.reset(
      SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING, width, rows));
  if (!texture_) throw std::runtime_error(SdlErrorText("cannot make the screen's texture"));
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  // Nearest: the renderer scales by a whole factor across and must keep it
  // sharp. Sharp: what remains after the whole factors is stretched
  // smoothly.
  SDL_SetTextureScaleMode(texture_.get(),
                          scaling_ == Scaling::Sharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  textureWidth_ = width;
  textureRows_ = rows;
  textureStale_ = true;
}

std::string SdlFrontend::WaitKey() {
  DrainEvents();
  for (;;) {
    // Shown even when a key typed ahead is already waiting, so that every
    // screen the program stops at is seen.
    if (screenDirty_ || windowDirty_) Present();
    if (!keys_.empty()) return TakeKey();
    WaitForEvent();
    DrainEvents();
  }
}

std::string SdlFrontend::WaitExplorationKey() {
  if (resumePending_) {
    resumePending_ = false;
    LoadNewestSnapshot(true);
  }
  exploring_ = true;
  std::string key;
  try {
    key = WaitKey();
  } catch (const StopRequested&) {
    // Closed, or stopped by a signal: the player's game is kept.
    exploring_ = false;
    SaveSnapshotAs(kAutoSnapshot);
    throw;
  }
  exploring_ = false;
  // Escape here ends the game.
  if (key == keys::kEscape) SaveSnapshotAs(kAutoSnapshot);
  return key;
}

void SdlFrontend::ShowInTitle(const std::string& what, const std::string& detail) {
  SDL_SetWindowTitle(window_.get(), ("velmor - " + what).c_str());
  std::cerr << "velmor: " << what << (detail.empty() ? "" : ": " + detail) << std::endl;
}

bool SdlFrontend::SaveSnapshotAs(std::string_view name) {
  try {
    const std::filesystem::path folder = WorldSnapshotFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
      throw snapshot::SnapshotError("cannot make " + folder.string() + ": " + error.message());
    snapshot::SaveSnapshot(folder / name, WindowTimeOfDay());
    ShowInTitle("Saved", (folder / name).string());
    return true;
  } catch (const snapshot::SnapshotError& failure) {
    ShowInTitle("Not saved", failure.what());
    return false;
  }
}

void SdlFrontend::LoadNewestSnapshot(bool resuming) {
  try {
    const std::optional<std::filesystem::path> newest = NewestSnapshot(WorldSnapshotFolder());
    if (!newest) {
      ShowInTitle(resuming ? "No snapshot of this world: a new game" : "No snapshot yet");
      return;
    }
    // The window's clock is the time of day; a snapshot's clock is not
    // taken on.
    snapshot::LoadSnapshot(*newest);
    ShowInTitle(resuming ? "Resumed" : "Loaded", newest->string());
  } catch (const snapshot::SnapshotError& failure) {
    ShowInTitle("Not loaded", failure.what());
  }
}

void SdlFrontend::SnapshotKey(bool save) {
  if (!exploring_) {
    const std::string what = save ? "Cannot save" : "Cannot load";
    ShowInTitle(what + (ChildProgramRunning() ? " during a fight" : " here: only while exploring"));
    return;
  }
  if (save) {
    SaveSnapshotAs(kQuickSnapshot);
  } else {
    LoadNewestSnapshot(false);
  }
}

void SdlFrontend::WaitForEvent() {
  SDL_Event event;
  const std::optional<std::uint64_t> repeatAt =
      gamepads_ ? gamepads_->NextRepeatAt() : std::nullopt;
  if (!repeatAt) {
    if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(SdlErrorText("waiting for a key"));
    HandleEvent(event);
    return;
  }
  const std::uint64_t now = SDL_GetTicks64();
  if (now < *repeatAt && SDL_WaitEventTimeout(&event, static_cast<int>(*repeatAt - now)) == 1) {
    HandleEvent(event);
    return;
  }
  // Events that came in the meantime go first: a direction let go of gives
  // no more repeats.
  DrainEvents();
  std::vector<PadKey> keys;
  gamepads_->Repeat(SDL_GetTicks64(), keys);
  QueuePadKeys(keys);
}

double SdlFrontend::ClockNow() {
  const double now = WindowTimeOfDay();
  if (recorder_) recorder_->Reading(now);
  return now;
}

void SdlFrontend::ScreenChanged() { screenDirty_ = true; }

void SdlFrontend::DiscardTypedKeys() {
  DrainEvents();
  keys_.clear();
}

void SdlFrontend::CheckStop() {
  // A stop signal SDL's own handler did not turn into a quit event.
  if (StopSignalReceived() != 0) throw StopRequested{};
  DrainEvents();
  if (screenDirty_ || windowDirty_) Present();
}

int SdlFrontend::StopCheckIntervalMs() const { return kStopCheckMs; }

std::string SdlFrontend::TakeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  fitPending_ = false;
  if (recorder_) recorder_->Key(key, WindowTimeOfDay());
  return key;
}

void SdlFrontend::QueueKey(std::string key, bool repeat) {
  // A key held down while the program is busy would otherwise pile up
  // repeats that go on walking the hero after it is let go.
  if (repeat && !keys_.empty()) return;
  keys_.push_back(std::move(key));
}

void SdlFrontend::QueuePadKeys(const std::vector<PadKey>& keys) {
  for (const PadKey& key : keys) QueueKey(key.key, key.repeat);
}

void SdlFrontend::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The last window closed, or SIGINT or SIGTERM (SDL's handlers).
      throw StopRequested{};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw StopRequested{};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          FitWindowToDesktop();
          windowDirty_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          windowDirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      const KeyDown down = MapKeyDown(keysym.scancode, keysym.sym, keysym.mod);
      const bool repeat = event.key.repeat != 0;
      lastPressRepeated_ = repeat;
      if (const auto bound = boundKeys_.find(keysym.scancode); bound != boundKeys_.end()) {
        QueueKey(bound->second, repeat);
        // The character the key types, if it types one, is not for the game.
        const SDL_Keycode symbol = SDL_GetKeyFromScancode(keysym.scancode);
        if (symbol >= 32 && symbol < 127) {
          keypadText_.emplace_back(static_cast<char>(symbol), event.key.timestamp);
        }
        break;
      }
      if (!repeat) RunWindowKey(down.windowKey);
      if (!down.key.empty()) QueueKey(down.key, repeat);
      if (down.swallowText != 0) keypadText_.emplace_back(down.swallowText, event.key.timestamp);
      break;
    }
    case SDL_TEXTINPUT: {
      const std::string_view text = event.text.text;
      while (!keypadText_.empty() && event.text.timestamp - keypadText_.front().second > kTextLag) {
        keypadText_.pop_front();
      }
      // With Num Lock off a keypad press types nothing, so an earlier
      // press's entry may stand in front of the one this text belongs to.
      // A bound letter key may type its capital.
      const auto typed =
          std::find_if(keypadText_.begin(), keypadText_.end(), [&](const auto& entry) {
            return text.size() == 1 && std::tolower(static_cast<unsigned char>(text[0])) ==
                                           std::tolower(static_cast<unsigned char>(entry.first));
          });
      if (typed != keypadText_.end()) {
        keypadText_.erase(keypadText_.begin(), typed + 1);
        break;
      }
      for (const char character : TextKeys(text)) {
        QueueKey(std::string(1, character), lastPressRepeated_);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      if (gamepads_) {
        std::vector<PadKey> keys;
        gamepads_->Handle(event, SDL_GetTicks64(), keys);
        QueuePadKeys(keys);
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the old device.
      texture_.reset();
      windowDirty_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      windowDirty_ = true;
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
      ToggleFullscreen();
      break;
    case WindowKey::Screenshot:
      SaveScreenshot();
      break;
    case WindowKey::SaveSnapshot:
    case WindowKey::LoadSnapshot:
      SnapshotKey(key == WindowKey::SaveSnapshot);
      break;
  }
}

bool SdlFrontend::Fullscreen() const {
  return ownFullscreen_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlFrontend::SetFullscreen(bool full) {
  if (full == Fullscreen()) return;
  if (WindowManagerRuns(window_.get())) {
    SDL_SetWindowFullscreen(window_.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (full) {
    // No one to ask: the window covers the display itself, and goes back
    // to where and how large it was.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display) !=
        0) {
      return;
    }
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    SDL_SetWindowPosition(window_.get(), display.x, display.y);
    SDL_SetWindowSize(window_.get(), display.w, display.h);
    SDL_RaiseWindow(window_.get());
    ownFullscreen_ = true;
  } else {
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
    ownFullscreen_ = false;
  }
  // The game is played with the keyboard alone.
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
  windowDirty_ = true;
}

void SdlFrontend::ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

void SdlFrontend::SaveScreenshot() {
  // In the title too, where a player who started the game from the
  // desktop's menu sees it.
  try {
    ShowInTitle("Screen shot saved as " + SaveScreenshotNow().string());
  } catch (const std::exception& failure) {
    // A shot that cannot be saved must not end the game.
    ShowInTitle("No screen shot", failure.what());
  }
}

void SdlFrontend::Present() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  // Where the picture goes, and how the texture's rows and columns stand
  // for the screen's.
  PictureRect target;
  int textureWidth = kScreenColumns;
  int rows = 0;
  int across = 1;  // texture columns per screen column
  int down = 0;    // sharp: texture rows per screen row; 0: nearest's uneven rows
  if (scaling_ == Scaling::Sharp) {
    const SharpLayout layout = LayOutSharpPicture(outputWidth, outputHeight);
    target = layout.rect;
    across = layout.scaleAcross;
    down = layout.scaleDown;
    textureWidth = kScreenColumns * across;
    rows = kScreenRows * down;
  } else {
    const PictureLayout layout = LayOutPicture(outputWidth, outputHeight);
    target = layout.rect;
    // Too small a window for a whole scale gets the 240-row picture shrunk.
    rows = layout.scale >= 1 ? layout.rect.height : kPictureUnitHeight;
  }
  if (!texture_ || textureWidth != textureWidth_ || rows != textureRows_) {
    CreateTexture(textureWidth, rows);
  }
  auto screenRowOf = [&](int textureRow) {
    return down > 0 ? textureRow / down : RowOfPicture(textureRow, rows);
  };

  // The screen rows that differ from what the window shows.
  const ScreenState& screen = Screen();
  int first = 0;
  int last = kScreenRows - 1;
  if (!textureStale_ && screen.palette == shownPalette_) {
    auto rowDiffers = [&](int y) {
      return std::memcmp(&screen.pixels[y * kScreenColumns], &shownPixels_[y * kScreenColumns],
                         kScreenColumns) != 0;
    };
    while (first < kScreenRows && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
  }
  screenDirty_ = false;
  if (first > last && !windowDirty_) return;

  if (first <= last) {
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = Argb(screen.palette[i]);
    // The texture rows that show screen rows first..last.
    int top = 0;
    while (screenRowOf(top) < first) ++top;
    int bottom = top;
    while (bottom + 1 < rows && screenRowOf(bottom + 1) <= last) ++bottom;
    const SDL_Rect band{0, top, textureWidth, bottom - top + 1};
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), &band, &texels, &pitch) == 0) {
      for (int r = top; r <= bottom; ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) +
                                                     (r - top) * pitch);
        const std::uint8_t* source = &screen.pixels[screenRowOf(r) * kScreenColumns];
        for (int x = 0; x < kScreenColumns; ++x) {
          std::fill_n(row + x * across, across, colours[source[x]]);
        }
      }
      SDL_UnlockTexture(texture_.get());
      std::memcpy(&shownPixels_[first * kScreenColumns], &screen.pixels[first * kScreenColumns],
                  static_cast<std::size_t>(last - first + 1) * kScreenColumns);
      shownPalette_ = screen.palette;
      textureStale_ = false;
    }
  }

  const SDL_Rect picture{target.x, target.y, target.width, target.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &picture);
  SDL_RenderPresent(renderer_.get());
  windowDirty_ = false;
}

}  // namespace velmor::machine
