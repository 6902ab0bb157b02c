#pragma once
// A velmor window seen from outside, through an X server: find it, type
// into it with XTEST (the server's own key events, so the window gets them
// exactly as from a keyboard, auto-repeat included), read its picture, resize
// and close it. For the window tests and the window benchmark only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ppm_file.h"

struct _XDisplay;

namespace velmor::test {

struct XDriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the window is on the screen, and the decorations a window manager
// put round it (0 without one).
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int screenWidth = 0;
  int screenHeight = 0;
};

class XWindowDriver {
 public:
  // Connects to `display` (null: $DISPLAY). Throws XDriverError.
  explicit XWindowDriver(const char* display = nullptr);
  ~XWindowDriver();
  XWindowDriver(const XWindowDriver&) = delete;
  XWindowDriver& operator=(const XWindowDriver&) = delete;

  // Waits until a viewable top-level window of this title (or one that
  // starts with the title and a colon) is there, and gives it the keyboard.
  // False when none came within `limit`.
  bool FindWindow(std::string_view title, std::chrono::milliseconds limit);
  std::string Title();
  // Waits until a window manager (one that follows the desktop's common
  // rules) runs on the display.
  bool WaitForWindowManager(std::chrono::milliseconds limit);
  WindowGeometry Geometry();

  // Presses and lets go of a key given by its X keysym name ("Right",
  // "KP_8", "a", "F12"), with modifiers in front: "shift+a", "alt+Return".
  void Type(std::string_view chord);
  void Press(std::string_view keysymName);
  void Release(std::string_view keysymName);
  // The pause after each key event. X clients (SDL among them) take a key
  // let go of and pressed again within a millisecond or two for the
  // server's auto-repeat; no typist is that fast, and by default the driver
  // is not either.
  void SetKeyEventGap(std::chrono::milliseconds gap) { keyEventGap_ = gap; }

  // The window's size and its picture (or a part of it).
  RgbPicture Grab();
  RgbPicture Grab(int x, int y, int width, int height);
  // Resizes the window and moves it to the top left corner.
  void Resize(int width, int height);
  // Asks the window to close, as a window manager's close button does.
  void Close();

 private:
  unsigned KeyCode(std::string_view keysymName);
  void KeyEvent(std::string_view keysymName, bool press);
  void Flush();

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  std::string title_;  // of the window FindWindow looks for
  void KeepFocus();
  std::chrono::milliseconds keyEventGap_{5};
};

}  // namespace velmor::test
