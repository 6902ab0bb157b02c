// The child's side of the machine link: a front end whose keys, clock and
// screen changes are its parent's, asked for over the inherited socket.

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/linux/programs/machine_link.h"
#include "hosts/linux/programs/screen_memory.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/program_service.h"

namespace velmor::linux_programs {
namespace {

using machine::StopRequested;

std::optional<int> DescriptorFrom(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return std::nullopt;
  const std::string_view digits(text);
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (error != std::errc{} || end != digits.data() + digits.size() || fd < 0) return std::nullopt;
  if (fcntl(fd, F_GETFD) < 0) return std::nullopt;
  return fd;
}

// A parent that has gone away, or stopped serving, is to this program what
// a closed window is to the game: the end of the run.
class ParentFrontend : public Frontend {
 public:
  explicit ParentFrontend(int socket) : socket_(socket) {}
  ~ParentFrontend() override { Close(); }
  ParentFrontend(const ParentFrontend&) = delete;
  ParentFrontend& operator=(const ParentFrontend&) = delete;

  std::string WaitKey() override {
    Ask('W');
    unsigned char length = 0;
    Receive(&length, 1);
    std::string key(length, '\0');
    Receive(key.data(), key.size());
    return key;
  }

  double ClockNow() override {
    Ask('C');
    double now = 0;
    Receive(&now, sizeof now);
    return now;
  }

  void ScreenChanged() override { screenChanged_ = true; }

  void DiscardTypedKeys() override { Ask('F'); }

  void Close() {
    if (socket_ < 0) return;
    try {
      FlushScreenChange();
    } catch (const StopRequested&) {
      // The parent is gone already; nothing to tell it.
    }
    close(socket_);
    socket_ = -1;
  }

 private:
  void Ask(char request) {
    FlushScreenChange();
    Send(&request, 1);
  }

  void FlushScreenChange() {
    if (!screenChanged_) return;
    screenChanged_ = false;
    const char request = 'S';
    Send(&request, 1);
  }

  void Send(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      if (socket_ < 0) throw StopRequested{};
      const ssize_t sent = send(socket_, bytes, size, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) throw StopRequested{};
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
    }
  }

  void Receive(void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
      if (socket_ < 0) throw StopRequested{};
      const ssize_t got = recv(socket_, bytes, size, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw StopRequested{};
      bytes += got;
      size -= static_cast<std::size_t>(got);
    }
  }

  int socket_;
  bool screenChanged_ = false;
};

std::unique_ptr<ParentFrontend> parentFrontend;

}  // namespace
}  // namespace velmor::linux_programs

namespace velmor::machine {

using linux_programs::AdoptParentScreen;
using linux_programs::kLinkFdVariable;
using linux_programs::kScreenFdVariable;
using linux_programs::ParentFrontend;

bool AttachToParentMachine(std::string& why) {
  if (std::getenv(kLinkFdVariable) == nullptr && std::getenv(kScreenFdVariable) == nullptr) {
    why = "not started by the game (it runs on the game's screen and keyboard)";
    return false;
  }
  const std::optional<int> socket = linux_programs::DescriptorFrom(kLinkFdVariable);
  const std::optional<int> screen = linux_programs::DescriptorFrom(kScreenFdVariable);
  if (!socket || !screen) {
    why = std::string(socket ? kScreenFdVariable : kLinkFdVariable) +
          " does not name an open descriptor";
    return false;
  }
  std::string screenProblem;
  if (!AdoptParentScreen(*screen, screenProblem)) {
    why = std::string(kScreenFdVariable) + " does not name the game's screen: " + screenProblem;
    return false;
  }
  // Neither is passed on to programs this one might start.
  fcntl(*socket, F_SETFD, FD_CLOEXEC);
  fcntl(*screen, F_SETFD, FD_CLOEXEC);
  linux_programs::parentFrontend = std::make_unique<ParentFrontend>(*socket);
  // Where the game's folder may not be written to, this program's files go
  // to the overlay the game names for it, as the game's own do.
  if (const char* overlay = std::getenv(drive::kOverlayFolderVariable); overlay && *overlay) {
    drive::SetOverlay(drive::OverlaySetup{overlay, true, true, {}});
  }
  std::error_code ignored;
  StartMachineOnScreen(MachineConfig{std::filesystem::current_path(ignored)},
                       *linux_programs::parentFrontend);
  return true;
}

void DetachFromParentMachine() {
  if (linux_programs::parentFrontend) linux_programs::parentFrontend->Close();
}

}  // namespace velmor::machine
