#include "hosts/sdl/sdl_frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "hosts/headless/key_script.h"
#include "hosts/sdl/screenshot_folder.h"
#include "hosts/machine/snapshot_access.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/snapshot_slots.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "hosts/snapshot/snapshot_error.h"
#include "png/indexed_png.h"

namespace velmor::machine {
namespace {

// PollKey shows the screen at most this often, so a program that draws and
// polls in turn is not held up by the presents; WaitKey always shows it.
constexpr std::uint64_t kPollPresentMs = 16;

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

int DesktopScale() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 2;
  return ScaleThatFits(bounds.w, bounds.h);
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
      std::clamp(std::floor(t * kClockSteps), 0.0, kSecondsPerDay * kClockSteps - 1);
  return steps / kClockSteps;
}

SdlFrontend::VideoSubsystem::VideoSubsystem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(SdlErrorText("cannot start SDL video"));
  }
}

SdlFrontend::VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void SdlFrontend::Destroy::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlFrontend::Destroy::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void SdlFrontend::Destroy::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SdlFrontend::SdlFrontend(const SdlOptions& options) : resumePending_(options.resume) {
  // The recording starts with the clock the program starts with.
  if (options.record) recorder_.emplace(*options.record, WindowTimeOfDay());

  const int scale = options.scale > 0 ? options.scale : DesktopScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPictureUnitWidth * scale, kPictureUnitHeight * scale, flags));
  if (!window_) throw std::runtime_error(SdlErrorText("cannot open the window"));
  SDL_SetWindowMinimumSize(window_.get(), kPictureUnitWidth, kPictureUnitHeight);
  // The game is played with the keyboard alone.
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw std::runtime_error(SdlErrorText("cannot draw in the window"));
  SDL_StartTextInput();
}

SdlFrontend::~SdlFrontend() {
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlFrontend::CreateTexture(int rows) {
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenColumns, rows));
  if (!texture_) throw std::runtime_error(SdlErrorText("cannot make the screen's texture"));
  // Across, the renderer scales by a whole factor; nearest keeps it sharp.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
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
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(SdlErrorText("waiting for a key"));
    HandleEvent(event);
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
  } catch (const WindowClosed&) {
    // Closed, or stopped by a signal: the player's game is kept.
    exploring_ = false;
    SaveSnapshotAs(kAutoSnapshot);
    throw;
  }
  exploring_ = false;
  // Escape here ends the game.
  if (key == "\x1b") SaveSnapshotAs(kAutoSnapshot);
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
    if (error) throw snapshot::SnapshotError("cannot make " + folder.string() + ": " + error.message());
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

std::string SdlFrontend::PollKey() {
  DrainEvents();
  if ((screenDirty_ || windowDirty_) && SDL_GetTicks64() - lastPresentMs_ >= kPollPresentMs) {
    Present();
  }
  if (keys_.empty()) return "";
  return TakeKey();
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
  if (StopSignalReceived() != 0) throw WindowClosed{};
  DrainEvents();
  if (screenDirty_ || windowDirty_) Present();
}

int SdlFrontend::StopCheckIntervalMs() const { return kStopCheckMs; }

std::string SdlFrontend::TakeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  if (recorder_) recorder_->Key(key, WindowTimeOfDay());
  return key;
}

void SdlFrontend::QueueKey(std::string key, bool repeat) {
  // A key held down while the program is busy would otherwise pile up
  // repeats that go on walking the hero after it is let go.
  if (repeat && !keys_.empty()) return;
  keys_.push_back(std::move(key));
}

void SdlFrontend::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The last window closed, or SIGINT or SIGTERM (SDL's handlers).
      throw WindowClosed{};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw WindowClosed{};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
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
      if (!repeat) RunHostKey(down.host);
      if (!down.key.empty()) QueueKey(down.key, repeat);
      if (down.swallowText != 0) keypadText_.emplace_back(down.swallowText, event.key.timestamp);
      break;
    }
    case SDL_TEXTINPUT: {
      const std::string_view text = event.text.text;
      constexpr Uint32 kTextLag = 250;  // ms
      while (!keypadText_.empty() && event.text.timestamp - keypadText_.front().second > kTextLag) {
        keypadText_.pop_front();
      }
      // With Num Lock off a keypad press types nothing, so an earlier
      // press's entry may stand in front of the one this text belongs to.
      const auto typed = std::find_if(keypadText_.begin(), keypadText_.end(), [&](const auto& entry) {
        return text == std::string_view(&entry.first, 1);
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

void SdlFrontend::RunHostKey(HostKey key) {
  switch (key) {
    case HostKey::None:
      break;
    case HostKey::ToggleFullscreen:
      ToggleFullscreen();
      break;
    case HostKey::Screenshot:
      SaveScreenshot();
      break;
    case HostKey::SaveSnapshot:
    case HostKey::LoadSnapshot:
      SnapshotKey(key == HostKey::SaveSnapshot);
      break;
  }
}

void SdlFrontend::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  windowDirty_ = true;
}

void SdlFrontend::SaveScreenshot() {
  try {
    const std::filesystem::path path = SaveScreenshotNow();
    std::cerr << "velmor: screen shot saved as " << path.string() << std::endl;
  } catch (const std::exception& failure) {
    // A shot that cannot be saved must not end the game.
    std::cerr << "velmor: no screen shot: " << failure.what() << std::endl;
  }
}

void SdlFrontend::Present() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const PictureLayout layout = LayOutPicture(outputWidth, outputHeight);
  // Too small a window for a whole scale gets the 240-row picture shrunk.
  const int rows = layout.scale >= 1 ? layout.rect.height : kPictureUnitHeight;
  if (!texture_ || rows != textureRows_) CreateTexture(rows);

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
    while (RowOfPicture(top, rows) < first) ++top;
    int bottom = top;
    while (bottom + 1 < rows && RowOfPicture(bottom + 1, rows) <= last) ++bottom;
    const SDL_Rect band{0, top, kScreenColumns, bottom - top + 1};
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), &band, &texels, &pitch) == 0) {
      for (int r = top; r <= bottom; ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) +
                                                     (r - top) * pitch);
        const std::uint8_t* source = &screen.pixels[RowOfPicture(r, rows) * kScreenColumns];
        for (int x = 0; x < kScreenColumns; ++x) row[x] = colours[source[x]];
      }
      SDL_UnlockTexture(texture_.get());
      std::memcpy(&shownPixels_[first * kScreenColumns], &screen.pixels[first * kScreenColumns],
                  static_cast<std::size_t>(last - first + 1) * kScreenColumns);
      shownPalette_ = screen.palette;
      textureStale_ = false;
    }
  }

  const SDL_Rect picture{layout.rect.x, layout.rect.y, layout.rect.width, layout.rect.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &picture);
  SDL_RenderPresent(renderer_.get());
  windowDirty_ = false;
  lastPresentMs_ = SDL_GetTicks64();
}

}  // namespace velmor::machine
