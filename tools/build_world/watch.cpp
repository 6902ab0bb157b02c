#include "tools/build_world/watch.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "hosts/linux/watch/folder_watch.h"

namespace velmor::tools {
namespace {

// An editor's save may be several events (a scratch file written, then
// renamed over the picture; GIMP writes, then sets the file's mode): a
// build begins once none has come for this long. Short beside the build.
constexpr int kSettleMs = 20;

// SIGINT and SIGTERM as a descriptor that becomes readable (the handler
// writes into a pipe), so that one wait takes both a change and a stop, and
// no signal can come between a look and the wait. A handler of our own
// rather than blocked signals: the checker's fights run the battle program,
// whose start leaves alone only signals that already have a handler.
int stopWriteFd = -1;

void SayStop(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(stopWriteFd, &byte, 1);
  errno = saved;
}

class StopSignals {
 public:
  StopSignals() {
    if (pipe2(fds_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::system_error(errno, std::generic_category(), "pipe");
    }
    stopWriteFd = fds_[1];
    struct sigaction action {};
    action.sa_handler = SayStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  ~StopSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    close(fds_[0]);
    close(fds_[1]);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int Descriptor() const { return fds_[0]; }

 private:
  std::array<int, 2> fds_{-1, -1};
};

enum class Came { Change, Stop, Nothing };

// Waits up to `ms` (-1: for as long as it takes) for a change or a stop.
Came WaitFor(const linux_watch::FolderWatch& watch, const StopSignals& stop, int ms) {
  std::array<pollfd, 2> waits{{{stop.Descriptor(), POLLIN, 0}, {watch.Descriptor(), POLLIN, 0}}};
  int ready = 0;
  while ((ready = poll(waits.data(), waits.size(), ms)) < 0 && errno == EINTR) {
  }
  if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
  if (waits[0].revents != 0) return Came::Stop;
  return waits[1].revents != 0 ? Came::Change : Came::Nothing;
}

}  // namespace

void WatchSources(const std::filesystem::path& sourceDir, const std::function<void()>& rebuild) {
  const StopSignals stop;
  // Watched before the first build, so that a save during it is not missed.
  linux_watch::FolderWatch watch(sourceDir, true);
  rebuild();
  for (;;) {
    if (WaitFor(watch, stop, -1) == Came::Stop) return;
    if (watch.TakeChanges().empty()) continue;
    for (;;) {
      const Came next = WaitFor(watch, stop, kSettleMs);
      if (next == Came::Stop) return;
      if (next == Came::Nothing) break;
      watch.TakeChanges();
    }
    rebuild();
  }
}

}  // namespace velmor::tools
