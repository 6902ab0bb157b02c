// velmor-window-driver: one session with the velmor window on $DISPLAY, as a
// list of steps on the command line, carried out in order:
//
//   key:CHORD         press and let go: key:Right, key:shift+a, key:KP_8
//   down:KEY up:KEY   press, or let go of, one key
//   sleep:MS          pause
//   resize:WxH        resize the window
//   shot:FILE         the window's picture as a PPM file
//   match:WANT:FILE   take the picture until it equals the PPM file WANT
//                     (or 20 s have passed), then write the last one to FILE
//   title:FILE        the window's title, as a line of text
//   geometry:FILE     the window's place, size, decorations and the screen's
//                     size: "x y width height left right top bottom
//                     screenwidth screenheight"
//   close             ask the window to close
//
// It first waits (up to 20 s) for the window to appear. Exit status 0, or 1
// with a line on standard error.
//
// velmor-window-driver --wait-for-window-manager waits (up to 20 s) until a
// window manager runs on the display instead.

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/window_driver/x_window_driver.h"

namespace {

using velmor::test::RgbPicture;
using velmor::test::XWindowDriver;

constexpr std::chrono::seconds kSafetyLimit{20};
constexpr std::chrono::milliseconds kLookAgain{10};

void Step(XWindowDriver& driver, std::string_view step) {
  const std::size_t colon = step.find(':');
  const std::string_view verb = step.substr(0, colon);
  const std::string_view argument =
      colon == std::string_view::npos ? std::string_view{} : step.substr(colon + 1);
  if (verb == "key") {
    driver.Type(argument);
  } else if (verb == "down") {
    driver.Press(argument);
  } else if (verb == "up") {
    driver.Release(argument);
  } else if (verb == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(std::string(argument))));
  } else if (verb == "resize") {
    const std::size_t x = argument.find('x');
    driver.Resize(std::stoi(std::string(argument.substr(0, x))),
                  std::stoi(std::string(argument.substr(x + 1))));
  } else if (verb == "shot") {
    WritePpm(std::string(argument), driver.Grab());
  } else if (verb == "match") {
    const std::size_t split = argument.find(':');
    const RgbPicture want = velmor::test::ReadPpm(std::string(argument.substr(0, split)));
    const auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
    RgbPicture got = driver.Grab();
    while (!(got == want) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kLookAgain);
      got = driver.Grab();
    }
    WritePpm(std::string(argument.substr(split + 1)), got);
  } else if (verb == "title") {
    std::ofstream(std::string(argument)) << driver.Title() << '\n';
  } else if (verb == "geometry") {
    const velmor::test::WindowGeometry g = driver.Geometry();
    std::ofstream(std::string(argument))
        << g.x << ' ' << g.y << ' ' << g.width << ' ' << g.height << ' ' << g.left << ' ' << g.right
        << ' ' << g.top << ' ' << g.bottom << ' ' << g.screenWidth << ' ' << g.screenHeight << '\n';
  } else if (verb == "close") {
    driver.Close();
  } else {
    throw velmor::test::XDriverError("unknown step " + std::string(step));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    XWindowDriver driver;
    if (argc == 2 && std::string_view(argv[1]) == "--wait-for-window-manager") {
      if (!driver.WaitForWindowManager(kSafetyLimit)) {
        throw velmor::test::XDriverError("no window manager took charge of the screen");
      }
      return 0;
    }
    if (!driver.FindWindow("velmor", kSafetyLimit)) {
      throw velmor::test::XDriverError("no velmor window appeared");
    }
    for (int i = 1; i < argc; ++i) Step(driver, argv[i]);
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "velmor-window-driver: " << failure.what() << std::endl;
    return 1;
  }
}
