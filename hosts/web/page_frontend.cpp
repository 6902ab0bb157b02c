#include "hosts/web/page_frontend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "hosts/machine/snapshot_access.h"
#include "hosts/run_files/key_script.h"
#include "hosts/run_files/picture_layout.h"
#include "hosts/web/page_calls.h"
#include "png/indexed_png.h"

namespace velmor::web {

using machine::Screen;
using machine::ScreenState;
using machine::StopRequested;
using run_files::kScreenColumns;
using run_files::kScreenRows;

namespace {

// Room for the longest name of a key page.js sends ("backspace").
constexpr int kKeyBufferBytes = 16;

}  // namespace

double PageTimeOfDay() {
  // A leap second or a clock read at the last instant must not reach
  // midnight.
  return std::clamp(velmor_page_time_of_day(), 0.0, std::nextafter(run_files::kSecondsPerDay, 0.0));
}

std::string PageFrontend::TakeKey() {
  std::array<char, kKeyBufferBytes> name{};
  const int length = velmor_page_take_key(name.data(), kKeyBufferBytes);
  if (length == kPageWorldReplaced) throw StopRequested{};
  if (length == kPageSnapshotChosen) {
    snapshots_.LoadChosen();
    return "";
  }
  if (length <= 0) return "";
  // A key script's name of a key ("up", "f1", "ctrl+a"), or the character
  // typed.
  const std::string token(name.data(), static_cast<std::size_t>(length));
  if (token == "f5" || token == "f9") {
    snapshots_.Key(token == "f5");
    return "";
  }
  return run_files::KeyOfToken(token).value_or(token);
}

std::string PageFrontend::WaitKey() {
  for (;;) {
    if (!machine::ChildProgramRunning() && velmor_page_take_reloaded_world() == 1) {
      snapshots_.Reloaded();
      throw machine::RestartRequested{};
    }
    // Shown even when a key typed ahead is already waiting, so that every
    // screen the program stops at is seen.
    if (screenDirty_) Present();
    if (const std::optional<std::string> page = words_.TakePage()) {
      velmor_page_say_words(page->c_str());
    }
    std::string key = TakeKey();
    if (!key.empty()) return key;
    // A load puts another screen up: shown before the next wait.
    if (screenDirty_) continue;
    velmor_page_wait_for_key();
  }
}

void PageFrontend::ErrorReported(std::string_view errorText, std::string_view missingFile) {
  velmor_page_error_report(std::string(errorText).c_str(), std::string(missingFile).c_str());
}

std::string PageFrontend::WaitExplorationKey() {
  snapshots_.GoOnAfterReload();
  // The picture first: the step is held (after a reload, from a read of
  // every file of the world), and a run's first wait may ask whether to go
  // on, over the picture the game stands at.
  if (screenDirty_) Present();
  snapshots_.ExplorationWaitBegins();
  std::string key;
  try {
    key = WaitKey();
  } catch (const StopRequested&) {
    snapshots_.ExplorationWaitEnds();
    throw;
  }
  snapshots_.ExplorationWaitEnds();
  return key;
}

void PageFrontend::Present() {
  screenDirty_ = false;
  const ScreenState& screen = Screen();
  std::array<std::array<std::uint8_t, 4>, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      colours[i][c] = png::SixBitTo8(screen.palette[i][c]);
    }
    colours[i][3] = 255;
  }
  picture_.resize(static_cast<std::size_t>(kScreenColumns) * kScreenRows * 4);
  std::uint8_t* out = picture_.data();
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const auto& colour = colours[screen.pixels[static_cast<std::size_t>(i)]];
    out = std::copy(colour.begin(), colour.end(), out);
  }
  velmor_page_put_screen(picture_.data());
}

}  // namespace velmor::web
