#include "tests/window_driver/x_window_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace velmor::test {
namespace {

// How often FindWindow looks again: the window appears when the program
// gets round to it, and X tells a client nothing about another's windows
// without asking.
constexpr std::chrono::milliseconds kLookAgain{20};

std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return "";
  std::string title(name);
  XFree(name);
  return title;
}

// The window's own name, or the name with what the window last said after
// " - " ("velmor - Saved").
bool TitleNames(std::string_view title, std::string_view name) {
  return title == name || (title.starts_with(name) && title.substr(name.size()).starts_with(" - "));
}

// Other programs' windows come and go while the driver looks at them (the
// X server of a test is shared with whatever else runs there), so a window
// that vanished between two requests is no fault; Xlib's own handler would
// end the driver.
int IgnoreVanishedWindows(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable ||
      error->error_code == BadMatch) {
    return 0;
  }
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "velmor-window-driver: X error: %s\n", text);
  std::exit(1);
}

int ChannelShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

XWindowDriver::XWindowDriver(const char* display) {
  display_ = XOpenDisplay(display);
  if (display_ == nullptr) throw XDriverError("cannot open the X display");
  XSetErrorHandler(IgnoreVanishedWindows);
  int eventBase, errorBase, major, minor;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display_);
    throw XDriverError("the X server has no XTEST extension");
  }
}

XWindowDriver::~XWindowDriver() { XCloseDisplay(display_); }

namespace {

// A viewable window of that title among `parent`'s children, or among
// theirs: a window manager puts each program's window into a frame of its
// own.
Window FindTitled(Display* display, Window parent, std::string_view title, int depth) {
  Window root, grandparent;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, parent, &root, &grandparent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) ||
          attributes.map_state != IsViewable) {
        continue;
      }
      if (TitleNames(WindowTitle(display, children[i]), title)) {
        found = children[i];
      } else if (depth > 1) {
        if (const Window inner = FindTitled(display, children[i], title, depth - 1)) found = inner;
      }
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace

bool XWindowDriver::FindWindow(std::string_view title, std::chrono::milliseconds limit) {
  title_ = title;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool settled = false;
  for (;;) {
    window_ = FindTitled(display_, DefaultRootWindow(display_), title, 3);
    if (window_ != 0 && !settled) {
      // SDL may replace a window it has just shown (for a renderer that needs
      // other window settings): look once more after a moment.
      settled = true;
      window_ = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      continue;
    }
    if (window_ != 0) {
      XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
      XSync(display_, False);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
}

bool XWindowDriver::WaitForWindowManager(std::chrono::milliseconds limit) {
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", False);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool ready = true;
    for (const Atom property : {check, workArea}) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      const bool there =
          XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 1, False,
                             AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
          data != nullptr && count > 0;
      if (data != nullptr) XFree(data);
      ready = ready && there;
    }
    if (ready) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
}

std::string XWindowDriver::Title() { return WindowTitle(display_, window_); }

WindowGeometry XWindowDriver::Geometry() {
  WindowGeometry geometry;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window_, &attributes))
    throw XDriverError("the window is gone");
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  Window child;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &geometry.x,
                        &geometry.y, &child);
  geometry.screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  geometry.screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  // What a window manager adds round the window: left, right, top, bottom.
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  if (XGetWindowProperty(display_, window_, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 4) {
      const auto* values = reinterpret_cast<const long*>(data);
      geometry.left = static_cast<int>(values[0]);
      geometry.right = static_cast<int>(values[1]);
      geometry.top = static_cast<int>(values[2]);
      geometry.bottom = static_cast<int>(values[3]);
    }
    XFree(data);
  }
  return geometry;
}

unsigned XWindowDriver::KeyCode(std::string_view keysymName) {
  const KeySym symbol = XStringToKeysym(std::string(keysymName).c_str());
  const ::KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
  if (code == 0) throw XDriverError("no key for the keysym " + std::string(keysymName));
  return code;
}

void XWindowDriver::Flush() { XSync(display_, False); }

void XWindowDriver::KeepFocus() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsViewable) {
    window_ = 0;
    if (!FindWindow(title_, std::chrono::seconds(5))) throw XDriverError("the window is gone");
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus != window_) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
}

void XWindowDriver::KeyEvent(std::string_view keysymName, bool press) {
  // Keys go to the window that has the focus, which must be the program's
  // window as it is now. A key that ends the program takes its window with
  // it, so its release goes out whatever has the focus then.
  if (press) KeepFocus();
  XTestFakeKeyEvent(display_, KeyCode(keysymName), press ? True : False, CurrentTime);
  Flush();
  std::this_thread::sleep_for(keyEventGap_);
}

void XWindowDriver::Press(std::string_view keysymName) { KeyEvent(keysymName, true); }

void XWindowDriver::Release(std::string_view keysymName) { KeyEvent(keysymName, false); }

void XWindowDriver::Type(std::string_view chord) {
  static const std::pair<std::string_view, std::string_view> kModifiers[] = {
      {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"ctrl", "Control_L"}};
  std::vector<std::string_view> held;
  for (;;) {
    const std::size_t plus = chord.find('+');
    if (plus == std::string_view::npos || plus + 1 == chord.size()) break;
    const std::string_view word = chord.substr(0, plus);
    std::string_view key;
    for (const auto& [name, keysym] : kModifiers) {
      if (word == name) key = keysym;
    }
    if (key.empty()) throw XDriverError("unknown modifier " + std::string(word));
    held.push_back(key);
    chord.remove_prefix(plus + 1);
  }
  for (const std::string_view key : held) Press(key);
  Press(chord);
  Release(chord);
  for (auto key = held.rbegin(); key != held.rend(); ++key) Release(*key);
}

RgbPicture XWindowDriver::Grab() {
  // Right after it appears, or while it is being resized, the window may
  // not be readable for a moment; only a window that stays so is a fault.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) &&
        attributes.map_state == IsViewable) {
      try {
        return Grab(0, 0, attributes.width, attributes.height);
      } catch (const XDriverError&) {
        if (std::chrono::steady_clock::now() >= deadline) throw;
      }
    } else if (std::chrono::steady_clock::now() >= deadline) {
      throw XDriverError("the window is gone");
    } else {
      // A program may replace its window by a new one of the same title
      // (SDL does when its renderer needs other window settings).
      window_ = 0;
      FindWindow(title_, std::chrono::duration_cast<std::chrono::milliseconds>(
                             deadline - std::chrono::steady_clock::now()));
      if (window_ == 0) throw XDriverError("the window is gone");
      continue;
    }
    std::this_thread::sleep_for(kLookAgain);
  }
}

RgbPicture XWindowDriver::Grab(int x, int y, int width, int height) {
  XImage* image = XGetImage(display_, window_, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) throw XDriverError("cannot read the window's picture");
  RgbPicture picture{width, height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  const int redShift = ChannelShift(image->red_mask);
  const int greenShift = ChannelShift(image->green_mask);
  const int blueShift = ChannelShift(image->blue_mask);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> redShift));
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> greenShift));
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->blue_mask) >> blueShift));
    }
  }
  XDestroyImage(image);
  return picture;
}

void XWindowDriver::Resize(int width, int height) {
  // To the top left corner as well: the server gives a picture only of a
  // window that lies wholly on the screen.
  XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  Flush();
}

void XWindowDriver::Close() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &event);
  Flush();
}

}  // namespace velmor::test
