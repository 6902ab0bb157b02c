// The parent's side of the machine link: serving a child's keys, clock and
// screen changes from our own front end while RunCommand waits for it.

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

#include "hosts/machine/machine_link.h"
#include "hosts/machine/machine_state.h"

extern char** environ;

namespace velmor::machine {
namespace {

// How long a child asked to stop may take before it is killed.
constexpr int kStopGraceMs = 500;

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

// The next request byte, or -1 when the child has closed its end.
int NextRequest(int socket) {
  for (;;) {
    unsigned char request = 0;
    const ssize_t got = recv(socket, &request, 1, 0);
    if (got == 1) return request;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool SendKey(int socket, const std::string& key) {
  const std::string_view sent = std::string_view(key).substr(0, 255);
  const auto length = static_cast<unsigned char>(sent.size());
  return SendAll(socket, &length, 1) && SendAll(socket, sent.data(), sent.size());
}

// One request; false when the child is gone (or asked for something we do
// not know, which ends the link the same way).
bool Serve(int socket, int request) {
  Frontend& frontend = TheFrontend();
  switch (request) {
    case 'W':
      return SendKey(socket, frontend.WaitKey());
    case 'P':
      return SendKey(socket, frontend.PollKey());
    case 'C': {
      const double now = frontend.ClockNow();
      return SendAll(socket, &now, sizeof now);
    }
    case 'S':
      frontend.ScreenChanged();
      return true;
    case 'F':
      frontend.DiscardTypedKeys();
      return true;
    default:
      return false;
  }
}

void WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// SIGTERM, a short grace in which the child's end is awaited (blocking on
// a pidfd, not polling), SIGKILL, and the reaping. Killing a child that has
// already ended is harmless: its pid stays ours until it is reaped.
void StopChild(pid_t child) {
  kill(child, SIGTERM);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    while (poll(&ended, 1, kStopGraceMs) < 0 && errno == EINTR) {
    }
    close(pidfd);
  }
  kill(child, SIGKILL);
  WaitFor(child);
}

}  // namespace

ChildLink OpenChildLink() {
  ChildLink link;
  link.screenFd = SharedScreenFd();
  std::array<int, 2> ends{};
  if (link.screenFd < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
    return ChildLink{};
  }
  link.parentEnd = ends[0];
  link.childEnd = ends[1];
  return link;
}

std::vector<std::string> ChildEnvironment(const ChildLink& link) {
  std::vector<std::string> environment;
  const std::string hostPrefix = std::string(kHostFdVariable) + "=";
  const std::string screenPrefix = std::string(kScreenFdVariable) + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(hostPrefix) || text.starts_with(screenPrefix)) continue;
    environment.emplace_back(text);
  }
  if (link.parentEnd >= 0) {
    environment.push_back(hostPrefix + std::to_string(link.childEnd));
    environment.push_back(screenPrefix + std::to_string(link.screenFd));
  }
  return environment;
}

void KeepLinkAcrossExec(const ChildLink& link) {
  if (link.parentEnd < 0) return;
  fcntl(link.childEnd, F_SETFD, 0);
  fcntl(link.screenFd, F_SETFD, 0);
}

void ServeChild(int parentEnd, pid_t child) {
  try {
    for (;;) {
      const int request = NextRequest(parentEnd);
      if (request < 0 || !Serve(parentEnd, request)) break;
    }
  } catch (...) {
    close(parentEnd);
    StopChild(child);
    throw;
  }
  close(parentEnd);
  WaitFor(child);
}

}  // namespace velmor::machine
