#include "hosts/sdl/sdl_frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "hosts/sdl/sdl_keys.h"
#include "png/indexed_png.h"

namespace velmor::machine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The picture's shape on the 4:3 monitor: 200 rows fill the height that 240
// square pixels would.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

// PollKey shows the screen at most this often, so a program that draws and
// polls in turn is not held up by the presents; WaitKey always shows it.
constexpr std::uint64_t kPollPresentMs = 16;

std::string SdlErrorText(std::string_view what) {
  const char* error = SDL_GetError();
  return std::string(what) + ": " + (error && *error ? error : "unknown SDL error");
}

// The window size in whole steps of 320x240 that fits the desktop.
int DesktopScale() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 2;
  return std::max(1, std::min(bounds.w / kPictureWidth, bounds.h / kPictureHeight));
}

// Where the picture goes in a window of this many output pixels: the
// largest whole multiple of 320x240 that fits, centred; a window too small
// for even one gets the 4:3 picture shrunk to fit.
SDL_Rect PictureRect(int outputWidth, int outputHeight) {
  int width;
  int height;
  const int scale = std::min(outputWidth / kPictureWidth, outputHeight / kPictureHeight);
  if (scale >= 1) {
    width = kPictureWidth * scale;
    height = kPictureHeight * scale;
  } else if (outputWidth * kPictureHeight <= outputHeight * kPictureWidth) {
    width = outputWidth;
    height = outputWidth * kPictureHeight / kPictureWidth;
  } else {
    height = outputHeight;
    width = outputHeight * kPictureWidth / kPictureHeight;
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace

bool SdlDisplayAvailable(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SdlErrorText("SDL video");
    return false;
  }
  // With no display SDL quietly falls back to a driver that shows nothing,
  // and the game would wait for keys no one can press. Only someone who
  // names such a driver in SDL_VIDEODRIVER gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver == "offscreen" || driver == "dummy";
  const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (invisible && !chosen) {
    why = "no display: SDL found only its \"" + std::string(driver) + "\" video driver";
    return false;
  }
  return true;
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

SdlFrontend::SdlFrontend(const SdlOptions& options) {
  const int scale = options.scale > 0 ? options.scale : DesktopScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPictureWidth * scale, kPictureHeight * scale, flags));
  if (!window_) throw std::runtime_error(SdlErrorText("cannot open the window"));
  SDL_SetWindowMinimumSize(window_.get(), kPictureWidth, kPictureHeight);
  // The game is played with the keyboard alone.
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw std::runtime_error(SdlErrorText("cannot draw in the window"));
  CreateTexture();
  SDL_StartTextInput();
}

SdlFrontend::~SdlFrontend() {
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlFrontend::CreateTexture() {
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
  if (!texture_) throw std::runtime_error(SdlErrorText("cannot make the screen's texture"));
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

std::string SdlFrontend::WaitKey() {
  DrainEvents();
  for (;;) {
    // Shown even when a key typed ahead is already waiting, so that every
    // screen the program stops at is seen.
    if (screenDirty_ || windowDirty_) Present();
    if (!keys_.empty()) break;
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(SdlErrorText("waiting for a key"));
    HandleEvent(event);
    DrainEvents();
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string SdlFrontend::PollKey() {
  DrainEvents();
  if ((screenDirty_ || windowDirty_) && SDL_GetTicks64() - lastPresentMs_ >= kPollPresentMs) {
    Present();
  }
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

double SdlFrontend::ClockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = duration<double>(now - system_clock::from_time_t(seconds)).count();
  const double t = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // A leap second (tm_sec 60) or a fraction rounded up must not reach midnight.
  return std::clamp(t, 0.0, std::nextafter(86400.0, 0.0));
}

void SdlFrontend::ScreenChanged() { screenDirty_ = true; }

void SdlFrontend::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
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
      if (down.toggleFullscreen && !event.key.repeat) ToggleFullscreen();
      if (!down.key.empty()) keys_.push_back(down.key);
      swallowText_ = down.swallowText;
      break;
    }
    case SDL_TEXTINPUT: {
      const std::string_view text = event.text.text;
      const bool swallow = swallowText_ != 0 && text == std::string_view(&swallowText_, 1);
      swallowText_ = 0;
      if (swallow) break;
      for (const char character : TextKeys(text)) keys_.emplace_back(1, character);
      break;
    }
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the old device.
      CreateTexture();
      windowDirty_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      windowDirty_ = true;
      break;
    default:
      break;
  }
}

void SdlFrontend::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  windowDirty_ = true;
}

void SdlFrontend::Present() {
  const ScreenState& screen = Screen();
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& entry = screen.palette[i];
    colours[i] = 0xFF000000u | std::uint32_t{png::SixBitTo8(entry[0])} << 16 |
                 std::uint32_t{png::SixBitTo8(entry[1])} << 8 | png::SixBitTo8(entry[2]);
  }
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &texels, &pitch) == 0) {
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = colours[screen.pixels[y * kWidth + x]];
    }
    SDL_UnlockTexture(texture_.get());
  }

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const SDL_Rect picture = PictureRect(outputWidth, outputHeight);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &picture);
  SDL_RenderPresent(renderer_.get());
  screenDirty_ = false;
  windowDirty_ = false;
  lastPresentMs_ = SDL_GetTicks64();
}

}  // namespace velmor::machine
