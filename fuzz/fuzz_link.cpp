// The game's side of the link to a program it started, against a hostile
// program: a real child process that leaves any bytes in its shared screen
// record and sends any bytes as requests, then ends. The game serves what
// it can, takes the screen back field by field and returns; afterwards
// every field of its screen is in the range the machine works in.

#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/linux/programs/machine_link.h"

namespace {

using velmor::machine::kTextColumns;
using velmor::machine::kTextRows;
using velmor::machine::ScreenState;

// What the child writes over its screen record: everything after the
// pixels, whose values are all colours the machine can show.
constexpr std::size_t kFieldsAt = offsetof(ScreenState, palette);
constexpr std::size_t kFieldBytes = sizeof(ScreenState) - kFieldsAt;

[[noreturn]] void Child(const velmor::linux_programs::ChildLink& link,
                        const std::vector<std::uint8_t>& fields,
                        const std::vector<std::uint8_t>& requests) {
  // As a program the game starts: the fuzzer's own handlers are not its.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGALRM}) signal(signalNumber, SIG_DFL);
  setpgid(0, 0);
  close(link.parentEnd);
  if (!fields.empty()) {
    [[maybe_unused]] const ssize_t wrote =
        pwrite(link.screenFd, fields.data(), fields.size(), kFieldsAt);
  }
  std::size_t done = 0;
  while (done < requests.size()) {
    const ssize_t sent =
        send(link.childEnd, requests.data() + done, requests.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) break;
    done += static_cast<std::size_t>(sent);
  }
  _exit(0);
}

void RequireInRange(const ScreenState& screen) {
  for (const auto& entry : screen.palette) {
    for (const std::uint8_t component : entry) {
      if (component > 63) std::abort();
    }
  }
  if (screen.dacIndex < 0 || screen.dacIndex > 255 || screen.dacComponent < 0 ||
      screen.dacComponent > 2 || screen.textRow < 1 || screen.textRow > kTextRows ||
      screen.textColumn < 1 || screen.textColumn > kTextColumns) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<std::uint8_t> fields =
      input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, kFieldBytes));
  const std::vector<std::uint8_t> requests = input.ConsumeRemainingBytes<std::uint8_t>();

  velmor::fuzz::FuzzFrontend frontend;
  frontend.keys = {"a", "\r", "x"};
  velmor::fuzz::StartOnDrive(frontend);
  velmor::linux_programs::ChildLink link = velmor::linux_programs::OpenChildLink();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) Child(link, fields, requests);
  // A group of its own, as the game gives every program it starts.
  setpgid(child, child);
  close(link.childEnd);
  link.childEnd = -1;
  try {
    velmor::linux_programs::ServeChild(link, child);
  } catch (const velmor::machine::KeysExhausted&) {
    // More key requests than keys: the run ends there, as a spent script's.
  }
  RequireInRange(velmor::machine::Screen());
  return 0;
}
