// The window appears at every start, also on a machine that is fully
// loaded and on an X server the game has to itself (as `xinit velmor`
// gives it): such a server resets itself whenever its last client leaves,
// and a start that let go of the display between looking for it and making
// its window met the reset now and then, and then waited for keys with no
// window on the screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/fixture_world.h"

namespace velmor::test {
namespace {

constexpr int kStarts = 20;
// Each busy process ends by itself after this long, should the test not
// live to end it.
constexpr unsigned kLoadSeconds = 300;
constexpr std::chrono::seconds kStartLimit{30};

// One busy process for every core, for as long as the object lives.
class MachineLoad {
 public:
  MachineLoad() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        alarm(kLoadSeconds);
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) busy_.push_back(pid);
    }
  }
  ~MachineLoad() {
    for (const pid_t pid : busy_) kill(pid, SIGKILL);
    for (const pid_t pid : busy_) waitpid(pid, nullptr, 0);
  }
  MachineLoad(const MachineLoad&) = delete;
  MachineLoad& operator=(const MachineLoad&) = delete;

 private:
  std::vector<pid_t> busy_;
};

// Whether the game came to its start-up's tile.lst, which it writes once
// its window (or whatever SDL gave it) is made, so that nothing the test
// does on the display can change how the start went.
bool StartedUp(const std::filesystem::path& tileList) {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!std::filesystem::exists(tileList)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(WindowOnALoadedMachine, AppearsAtEveryStartOnAnXServerOfItsOwn) {
  if (const std::string why = WindowTestsUnavailable(); !why.empty()) {
    GTEST_SKIP() << "no window tests: " << why;
  }
  FixtureWorld world;
  world.GrassField().Write();
  const std::filesystem::path tileList = world.GameDir() / "tile.lst";
  const MachineLoad load;
  std::vector<std::string> failures;
  for (int start = 1; start <= kStarts; ++start) {
    std::filesystem::remove(tileList);
    // A server of its own for each start: the game is its first client.
    const VirtualDisplay display;
    WindowRun run(display, {"--scale", "1", "--drive-c", world.Drive().string()});
    const bool startedUp = StartedUp(tileList);
    const std::string shown = Drive(display, {"close"});
    // A run with no window to close waits for ever.
    if (!shown.empty()) run.Signal(SIGTERM);
    const int status = run.Wait();
    if (!startedUp || !shown.empty() || status != 0) {
      failures.push_back("start " + std::to_string(start) + ": " +
                         (shown.empty() ? "ended with status " + std::to_string(status) : shown) +
                         "; standard error: " + run.Err());
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kStarts
                                << " starts showed no window:\n"
                                << testing::PrintToString(failures);
}

}  // namespace
}  // namespace velmor::test
