#pragma once
// When the window takes and puts back snapshots (snapshot_slots.h says
// where): only at the exploration loop's key wait. There F5 saves and F9
// loads the newest; the window closed, Escape, SIGINT or SIGTERM leave an
// automatic one; --resume loads the newest at the first exploration wait.
// Elsewhere F5 and F9 are refused. The title says what happened ("velmor -
// Saved"); the clock stays the time of day.

#include <string_view>

namespace velmor::sdl {

class DesktopWindow;

class WindowSnapshots {
 public:
  WindowSnapshots(DesktopWindow& window, bool resume);

  // The exploration wait begins (with --resume's load, the first time) or
  // ends.
  void ExplorationWaitBegins();
  void ExplorationWaitEnds() { exploring_ = false; }
  // F5 (save) or F9: carried out at the exploration wait, refused elsewhere.
  void Key(bool save);
  // The run ends at the exploration wait: the player's game is kept.
  void SaveAutomatic();

 private:
  // Saves into the world's folder; the title says whether it could.
  void SaveAs(std::string_view name);
  void LoadNewest(bool resuming);

  DesktopWindow& window_;
  bool exploring_ = false;
  bool resumePending_;
};

}  // namespace velmor::sdl
