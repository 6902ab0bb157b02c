// The window at rest and at work, on a virtual X server of its own (or on
// $DISPLAY when Xvfb is not installed): velmor's share of one core while it
// waits for a key for ten seconds, and the time from a key press reaching
// the X server to the moved hero being on the window. Prints figures; fails
// on none. Run: build/bench/velmor_window_benchmark

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/window_driver/x_window_driver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScale = 3;
constexpr std::chrono::seconds kIdleSpan{10};
constexpr int kKeyPresses = 60;

pid_t Start(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Xvfb on a display it picks; -1 when there is none to start.
pid_t StartXvfb(std::string& display) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t pid = Start({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                           "1280x1024x24", "-nolisten", "tcp"});
  close(ends[1]);
  std::string number;
  char c;
  while (pid > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (pid <= 0 || number.empty()) return -1;
  display = ":" + number;
  return pid;
}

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

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb > 0) {
    setenv("DISPLAY", display.c_str(), 1);
  } else if (const char* own = std::getenv("DISPLAY")) {
    display = own;
  } else {
    std::cout << "no Xvfb and no DISPLAY: nothing to measure\n";
    return 0;
  }
  std::cout << "display " << display << (xvfb > 0 ? " (Xvfb)" : "") << ", window at scale "
            << kScale << "\n";

  const pid_t velmor =
      Start({VELMOR_PROGRAM, "--scale", std::to_string(kScale), "--drive-c", VELMOR_BUNDLED_DRIVE});
  try {
    velmor::test::XWindowDriver driver;
    if (!driver.FindWindow("velmor", std::chrono::seconds(20))) {
      throw velmor::test::XDriverError("no window appeared");
    }
    // Start-up, then the first key, after which the loop draws the hero.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    driver.Type("Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const double cpuBefore = CpuSeconds(velmor);
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(kIdleSpan);
    const double idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double idleShare = (CpuSeconds(velmor) - cpuBefore) / idleSeconds;
    std::printf("idle: %.3f%% of one core over %.1f s of waiting (target: under 1%%)\n",
                100.0 * idleShare, idleSeconds);

    // The hero walks between columns 8 and 9 of row 6; the picture of those
    // two cells changes with every step.
    driver.SetKeyEventGap(std::chrono::milliseconds(0));
    const int x = 7 * 16 * kScale;
    const int y = 5 * 16 * 6 * kScale / 5;
    const int width = 4 * 16 * kScale;
    const int height = 3 * 16 * 6 * kScale / 5;
    std::vector<double> latencies;
    for (int i = 0; i < kKeyPresses; ++i) {
      const char* key = i % 2 == 0 ? "Right" : "Left";
      const velmor::test::RgbPicture before = driver.Grab(x, y, width, height);
      const auto pressed = Clock::now();
      driver.Press(key);
      const auto deadline = pressed + std::chrono::seconds(2);
      while (driver.Grab(x, y, width, height) == before && Clock::now() < deadline) {
      }
      latencies.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
      driver.Release(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "key to frame: median %.2f ms, 90th percentile %.2f ms, worst %.2f ms over %d presses "
        "(target: within one refresh, 16.7 ms at 60 Hz)\n",
        latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10], latencies.back(),
        kKeyPresses);
    driver.Type("Escape");
  } catch (const std::exception& failure) {
    std::cout << "could not measure: " << failure.what() << "\n";
  }
  Stop(velmor);
  Stop(xvfb);
  return 0;
}
