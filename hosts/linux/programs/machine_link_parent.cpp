// The parent's side of the machine link: serving a child's keys, clock and
// screen changes from our own front end while RunCommand waits for it, and
// ending the child's process group with it.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

#include "hosts/linux/programs/child_group.h"
#include "hosts/linux/programs/machine_link.h"
#include "hosts/linux/programs/screen_memory.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/program_service.h"
#include "hosts/machine/snapshot_access.h"

extern char** environ;

namespace velmor::linux_programs {

using machine::ChildProgramScope;
using machine::RaiseErrno;
using machine::ScreenWasChanged;
using machine::TheFrontend;

namespace {

// How long a child asked to stop may take before it is killed.
constexpr int kStopGraceMs = 500;
// Without a pidfd (no descriptor left, or an old kernel) the child's end is
// looked for this often.
constexpr int kChildCheckMs = 50;

constexpr int kLinkClosed = -1;
constexpr int kInterrupted = -2;

// False when the child has gone.
bool SendAll(int socket, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// The next request byte; kLinkClosed when the child has closed its end,
// kInterrupted when a signal came first.
int NextRequest(int socket) {
  unsigned char request = 0;
  const ssize_t got = recv(socket, &request, 1, 0);
  if (got == 1) return request;
  if (got < 0 && errno == EINTR) return kInterrupted;
  return kLinkClosed;
}

bool SendKey(int socket, const std::string& key) {
  const std::string_view sent = std::string_view(key).substr(0, 255);
  const auto length = static_cast<unsigned char>(sent.size());
  return SendAll(socket, &length, 1) && SendAll(socket, sent.data(), sent.size());
}

// One request; false when the child is gone (or asked for something we do
// not know, which ends the serving the same way).
bool Serve(const ChildLink& link, int request) {
  Frontend& frontend = TheFrontend();
  switch (request) {
    case 'W':
      return SendKey(link.parentEnd, frontend.WaitKey());
    case 'C': {
      const double now = frontend.ClockNow();
      return SendAll(link.parentEnd, &now, sizeof now);
    }
    case 'S':
      TakeSharedScreen(link.screenFd);
      frontend.ScreenChanged();
      return true;
    case 'F':
      frontend.DiscardTypedKeys();
      return true;
    default:
      return false;
  }
}

// The child's end, seen without reaping it: until it is reaped its pid,
// and so its process group's id, cannot be given to another process.
class ChildWatch {
 public:
  explicit ChildWatch(pid_t child)
      : child_(child), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, child, 0))) {}
  ~ChildWatch() {
    if (pidfd_ >= 0) close(pidfd_);
  }
  ChildWatch(const ChildWatch&) = delete;
  ChildWatch& operator=(const ChildWatch&) = delete;

  // Readable once the child has ended; -1 when there is none.
  int Fd() const { return pidfd_; }

  bool Ended() const {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      return errno != EINTR;
    }
    return info.si_pid == child_;
  }

  // Blocks until the child has ended or `ms` have passed.
  void AwaitEnd(int ms) const {
    if (pidfd_ >= 0) {
      pollfd ended{pidfd_, POLLIN, 0};
      while (poll(&ended, 1, ms) < 0 && errno == EINTR) {
      }
      return;
    }
    for (int waited = 0; waited < ms && !Ended(); waited += kChildCheckMs) {
      poll(nullptr, 0, kChildCheckMs);
    }
  }

  // The child's wait status, once it has ended.
  int Reap() const {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

 private:
  pid_t child_;
  int pidfd_;
};

// SIGTERM, a short grace in which the child's end is awaited, SIGKILL.
// Signalling a child that has already ended is harmless: its pid stays ours
// until it is reaped.
void StopGroup(pid_t group, const ChildWatch& watch) {
  SignalGroup(group, SIGTERM);
  watch.AwaitEnd(kStopGraceMs);
  SignalGroup(group, SIGKILL);
}

// Serves requests until the child has ended. Every wait is a poll on the
// socket and the child's end that a signal interrupts, so the front end
// can tell a stop (CheckStop throws) however long the child goes without
// asking for a key.
void ServeUntilEnded(const ChildLink& link, const ChildWatch& watch) {
  Frontend& frontend = TheFrontend();
  bool serving = true;
  for (;;) {
    std::array<pollfd, 2> waits{
        {{serving ? link.parentEnd : -1, POLLIN, 0}, {watch.Fd(), POLLIN, 0}}};
    int timeout = frontend.StopCheckIntervalMs();
    if (watch.Fd() < 0 && (timeout < 0 || timeout > kChildCheckMs)) timeout = kChildCheckMs;
    const int ready = poll(waits.data(), waits.size(), timeout);
    if (ready < 0 && errno != EINTR) RaiseErrno(errno);
    if (ready <= 0) frontend.CheckStop();
    if (watch.Ended()) return;
    if (ready <= 0 || waits[0].revents == 0) continue;
    const int request = NextRequest(link.parentEnd);
    if (request == kInterrupted) continue;
    if (request == kLinkClosed || !Serve(link, request)) serving = false;
  }
}

// What the child drew, once it can draw no more on its copy that we read.
void FinishScreen(ChildLink& link) {
  TakeSharedScreen(link.screenFd);
  ScreenWasChanged();
  CloseChildLink(link);
}

}  // namespace

ChildLink OpenChildLink() {
  ChildLink link;
  std::array<int, 2> ends{};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) RaiseErrno(errno);
  link.parentEnd = ends[0];
  link.childEnd = ends[1];
  link.screenFd = ShareScreen();
  if (link.screenFd < 0) {
    const int error = errno;
    CloseChildLink(link);
    RaiseErrno(error);
  }
  return link;
}

void CloseChildLink(ChildLink& link) {
  for (int* fd : {&link.parentEnd, &link.childEnd, &link.screenFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

std::vector<std::string> ChildEnvironment(const ChildLink& link) {
  std::vector<std::string> environment;
  const std::string linkPrefix = std::string(kLinkFdVariable) + "=";
  const std::string screenPrefix = std::string(kScreenFdVariable) + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(linkPrefix) || text.starts_with(screenPrefix)) continue;
    environment.emplace_back(text);
  }
  environment.push_back(linkPrefix + std::to_string(link.childEnd));
  environment.push_back(screenPrefix + std::to_string(link.screenFd));
  return environment;
}

void KeepLinkAcrossExec(const ChildLink& link) {
  fcntl(link.childEnd, F_SETFD, 0);
  fcntl(link.screenFd, F_SETFD, 0);
}

int ServeChild(ChildLink& link, pid_t child) {
  const ChildWatch watch(child);
  // A front end asked for a key meanwhile knows it is the child's.
  const ChildProgramScope running;
  try {
    ServeUntilEnded(link, watch);
  } catch (...) {
    close(link.parentEnd);
    link.parentEnd = -1;
    StopGroup(child, watch);
    watch.Reap();
    FinishScreen(link);
    throw;
  }
  // Whatever it started and left behind goes with it.
  SignalGroup(child, SIGKILL);
  const int status = watch.Reap();
  FinishScreen(link);
  return status;
}

}  // namespace velmor::linux_programs
