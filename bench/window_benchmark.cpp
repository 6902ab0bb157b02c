// The window at rest and at work, on virtual X servers of its own (or on
// $DISPLAY when Xvfb is not installed): velmor's share of one core while it
// waits for a key for ten seconds; then, for each renderer and scaling, in a
// window at scale 3 and full screen on a large screen, the time from a key
// press reaching the X server to the moved hero being on the window, beside
// the process's peak resident memory. Prints figures; fails on none.
//
// Every window plays a new game on a copy of the bundled world in a
// temporary folder, removed after, with saves and settings of its own: the
// built world is left as it was, and no run goes on from the one before it.
// In the copy the first map has no encounters, since a fight started by a
// step would leave the hero's cells unchanged for the rest of the presses.
// Run: build/bench/velmor_window_benchmark

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/spawned_process.h"
#include "tests/support/bundled_world.h"
#include "tests/window_driver/x_window_driver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using velmor::bench::Start;
using velmor::bench::StartXvfb;
using velmor::bench::Stop;

constexpr int kScale = 3;
constexpr std::chrono::seconds kIdleSpan{10};
constexpr int kKeyPresses = 60;

// User and system time the process has used, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident memory of the process so far, in MB.
double PeakMegabytes(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

struct Latencies {
  double median = 0;
  double p90 = 0;
  double worst = 0;
};

// Presses Right and Left in turn and times each until the hero's cells on
// the window change. The picture is `pictureWidth` x `pictureHeight` at
// (pictureX, 0), the window's own 4:3 layout.
Latencies KeyToFrame(velmor::test::XWindowDriver& driver, int pictureX, int pictureWidth,
                     int pictureHeight) {
  // The hero walks between columns 8 and 9 of row 6; the picture of those
  // two cells changes with every step.
  const double across = pictureWidth / 320.0;
  const double down = pictureHeight / 200.0;
  const int x = pictureX + static_cast<int>(7 * 16 * across);
  const int y = static_cast<int>(5 * 16 * down);
  const int width = static_cast<int>(4 * 16 * across);
  const int height = static_cast<int>(3 * 16 * down);
  driver.SetKeyEventGap(std::chrono::milliseconds(0));
  std::vector<double> latencies;
  for (int i = 0; i < kKeyPresses; ++i) {
    const char* key = i % 2 == 0 ? "Right" : "Left";
    const velmor::test::RgbPicture before = driver.Grab(x, y, width, height);
    const auto pressed = Clock::now();
    driver.Press(key);
    const auto deadline = pressed + std::chrono::seconds(2);
    while (driver.Grab(x, y, width, height) == before && Clock::now() < deadline) {
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    driver.Release(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::sort(latencies.begin(), latencies.end());
  return {latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10], latencies.back()};
}

struct Renderer {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
};

// The window's choice (its own drawing into its frame buffer, handed to the
// X server as it is), and that frame buffer put on the screen through SDL's
// OpenGL renderer, SDL's own default under X, for comparison.
const Renderer kRenderers[] = {
    {"software", {}},
    {"opengl", {{"SDL_RENDER_DRIVER", "opengl"}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}}},
};

struct Size {
  const char* name;
  const char* screen;  // of the X server
  bool fullscreen;
  int pictureX, pictureWidth, pictureHeight;
  bool withOpenGl;  // the OpenGL renderer too, for comparison
};

// At each size both scalings fill the same area, so one place of the hero
// serves both. Mesa's rasteriser is left out at 4K, where it takes seconds.
const Size kSizes[] = {
    {"window 960x720", "1280x1024", false, 0, 960, 720, true},
    {"full 2560x1440", "2560x1440", true, 320, 1920, 1440, true},
    {"full 3840x2160", "3840x2160", true, 480, 2880, 2160, false},
};

// What the window's own renderer should keep at every size: key to frame
// within one 60 Hz refresh, and at 4K no more memory than a few frames.
std::string Goal(const Renderer& renderer, const char* scaling, const Size& size) {
  if (renderer.name != std::string("software") || scaling != std::string("sharp")) return "";
  std::string goal = "median <= 8, worst <= 12";
  if (size.pictureHeight == 2160) goal += ", memory <= 40";
  return goal;
}

// Waits for the game's window, lets it start, then presses the first key,
// after which the loop draws the hero: what every figure is measured from.
void PastTheFirstKey(velmor::test::XWindowDriver& driver) {
  if (!driver.FindWindow("velmor", std::chrono::seconds(20))) {
    throw velmor::test::XDriverError("no window appeared");
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  driver.Type("Left");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The first map's section of rndbattl.dat left out: there the hero meets
// nothing.
void WithoutEncountersOnTheFirstMap(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / "rndbattl.dat";
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::size_t start = text.find("//frst1\r\n");
  if (start == std::string::npos) return;
  const std::size_t end = text.find("//", start + 2);
  text.erase(start, end == std::string::npos ? std::string::npos : end - start);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A new game on a copy of the bundled world, with saves and settings of its
// own.
struct BenchmarkWorld {
  velmor::test::BundledWorldCopy copy;
  BenchmarkWorld() {
    WithoutEncountersOnTheFirstMap(copy.GameDir());
    std::filesystem::create_directories(copy.Root() / "data");
    std::filesystem::create_directories(copy.Root() / "config");
  }
  std::string Drive() const { return copy.Drive().string(); }
  std::vector<std::pair<std::string, std::string>> Environment(
      std::vector<std::pair<std::string, std::string>> more = {}) const {
    // A fresh saves folder for every window, so that each starts anew.
    const std::filesystem::path data = copy.Root() / ("data" + std::to_string(++windows_));
    std::filesystem::create_directories(data);
    more.push_back({"XDG_DATA_HOME", data.string()});
    more.push_back({"XDG_CONFIG_HOME", (copy.Root() / "config").string()});
    return more;
  }

 private:
  mutable int windows_ = 0;
};

}  // namespace

int main() {
  const BenchmarkWorld world;
  std::string display;
  const char* own = std::getenv("DISPLAY");
  {
    // Idle: the default window, waiting.
    const pid_t xvfb = StartXvfb(display, "1280x1024");
    if (xvfb > 0) {
      setenv("DISPLAY", display.c_str(), 1);
    } else if (own != nullptr) {
      display = own;
    } else {
      std::cout << "no Xvfb and no DISPLAY: nothing to measure\n";
      return 0;
    }
    std::cout << "display " << display << (xvfb > 0 ? " (Xvfb)" : "") << "\n";
    const pid_t velmor =
        Start({VELMOR_PROGRAM, "--scale", std::to_string(kScale), "--drive-c", world.Drive()},
              world.Environment());
    try {
      velmor::test::XWindowDriver driver;
      PastTheFirstKey(driver);
      const double cpuBefore = CpuSeconds(velmor);
      const auto idleStart = Clock::now();
      std::this_thread::sleep_for(kIdleSpan);
      const double idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
      const double idleShare = (CpuSeconds(velmor) - cpuBefore) / idleSeconds;
      std::printf("idle: %.3f%% of one core over %.1f s of waiting (target: under 1%%)\n",
                  100.0 * idleShare, idleSeconds);
      driver.Type("Escape");
    } catch (const std::exception& failure) {
      std::cout << "could not measure: " << failure.what() << "\n";
    }
    Stop(velmor);
    Stop(xvfb);
  }

  std::printf(
      "\n| renderer | scaling | size | key to frame, median (ms) | 90th percentile | worst "
      "| peak memory (MB) | goal |\n|---|---|---|---:|---:|---:|---:|---|\n");
  for (const Size& size : kSizes) {
    std::string sizeDisplay;
    const pid_t xvfb = StartXvfb(sizeDisplay, size.screen);
    if (xvfb <= 0) {
      std::cout << "no Xvfb: only the idle figure\n";
      break;
    }
    setenv("DISPLAY", sizeDisplay.c_str(), 1);
    for (const Renderer& renderer : kRenderers) {
      if (&renderer != &kRenderers[0] && !size.withOpenGl) continue;
      for (const char* scaling : {"sharp", "nearest"}) {
        std::vector<std::string> argv = {VELMOR_PROGRAM, "--scaling", scaling, "--drive-c",
                                         world.Drive()};
        if (size.fullscreen) {
          argv.push_back("--fullscreen");
        } else {
          argv.insert(argv.end(), {"--scale", std::to_string(kScale)});
        }
        const pid_t velmor = Start(argv, world.Environment(renderer.environment));
        try {
          velmor::test::XWindowDriver driver;
          PastTheFirstKey(driver);
          const Latencies latencies =
              KeyToFrame(driver, size.pictureX, size.pictureWidth, size.pictureHeight);
          const double peak = PeakMegabytes(velmor);
          std::printf("| %s | %s | %s | %.2f | %.2f | %.2f | %.1f | %s |\n", renderer.name, scaling,
                      size.name, latencies.median, latencies.p90, latencies.worst, peak,
                      Goal(renderer, scaling, size).c_str());
          std::fflush(stdout);
          driver.Type("Escape");
        } catch (const std::exception& failure) {
          std::printf("| %s | %s | %s | could not measure: %s | | | | |\n", renderer.name, scaling,
                      size.name, failure.what());
        }
        Stop(velmor);
      }
    }
    Stop(xvfb);
  }
  if (own != nullptr) {
    setenv("DISPLAY", own, 1);
  } else {
    unsetenv("DISPLAY");
  }
  return 0;
}
