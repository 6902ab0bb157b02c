#pragma once
// The machine's front end on the web page, made to behave as the window:
// keys from the page's keyboard events (page.js queues them by name), the
// time of day from the browser's clock at every reading, and the screen
// handed to the page as 320x200 RGBA, which the page scales to its canvas
// (page/screen_view.js).
//
// The words the game letters reach the page at every key wait, for its
// screen reader region (screen_words.h).
//
// Waiting for a key suspends the module (Asyncify) until page.js has one,
// so a waiting game runs no code at all. F5 and F9 are the page's, as the
// window's: they save and load (page_snapshots.h).

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/machine/machine.h"
#include "hosts/web/page_snapshots.h"
#include "hosts/web/screen_words.h"

namespace velmor::web {

using machine::Frontend;

// The time of day now, seconds since midnight, 0 <= t < 86400.
double PageTimeOfDay();

class PageFrontend : public Frontend {
 public:
  // A world reloaded by the live preview (page/live_preview.js) restarts
  // the run (machine::RestartRequested), out of a menu or a dialogue, but
  // not in a fight: there at the next wait of the game itself.
  std::string WaitKey() override;
  std::string WaitExplorationKey() override;
  double ClockNow() override { return PageTimeOfDay(); }
  void ScreenChanged() override { screenDirty_ = true; }
  void LetteringShown(int x, int y, std::string_view text) override { words_.Add(x, y, text); }
  void ErrorReported(std::string_view errorText, std::string_view missingFile) override;
  void RunEnded() override { snapshots_.KeepHeld(); }

  PageSnapshots& Snapshots() { return snapshots_; }

  // Hands the screen as it is now to the page.
  void Present();

 private:
  std::string TakeKey();

  PageSnapshots snapshots_;
  bool screenDirty_ = true;
  std::vector<std::uint8_t> picture_;  // RGBA of the screen, row by row
  ScreenWords words_;
};

}  // namespace velmor::web
