/*
 * Polls the source folder and calls the rebuild callback once before the loop and again after each
 * change that has settled. Each look is compared with the one before it, to see whether saving has
 * stopped, and with the state last built.
 */
#include "tools/build_world/watch.h"

#include <signal.h>

#include <chrono>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

// Often enough that a saved tile shows at once, rarely enough to cost
// nothing; an editor's save has settled when two looks agree.
constexpr std::chrono::milliseconds kLookEvery{150};

// Tested only between passes, so a signal during a rebuild lets that rebuild finish first.
volatile sig_atomic_t stopAsked = 0;

void AskStop(int) { stopAsked = 1; }

using Snapshot = std::map<fs::path, std::pair<fs::file_time_type, std::uintmax_t>>;

Snapshot Look(const fs::path& folder) {
  Snapshot snapshot;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto time = it->last_write_time(fileError);
    const auto size = it->file_size(fileError);
    if (!fileError) snapshot[it->path()] = {time, size};
  }
  return snapshot;
}

}  // namespace

void WatchSources(const fs::path& sourceDir, const std::function<void()>& rebuild) {
  struct sigaction action {};
  action.sa_handler = AskStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Taken before the build, so a save made while it runs still differs from this snapshot and
  // leads to another build.
  Snapshot built = Look(sourceDir);
  rebuild();
  Snapshot last = built;
  while (stopAsked == 0) {
    std::this_thread::sleep_for(kLookEvery);
    const Snapshot now = Look(sourceDir);
    if (now != last) {
      last = now;
      continue;  // still being written
    }
    if (now == built) continue;
    // Recorded before the callback runs, so a failed build is not repeated until the sources
    // change again.
    built = now;
    rebuild();
  }
}

}  // namespace velmor::tools
