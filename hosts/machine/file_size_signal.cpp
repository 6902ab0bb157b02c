/*
 * Sets SIGXFSZ to ignored and can put the earlier action back, which a child needs because an
 * ignored signal stays ignored across exec.
 */
#include "hosts/machine/file_size_signal.h"

#include <signal.h>

namespace velmor::machine {
namespace {

bool noted = false;
struct sigaction inherited {};

}  // namespace

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Later calls pass nullptr, or SIG_IGN itself would be saved as the inherited action.
  if (sigaction(SIGXFSZ, &ignore, noted ? nullptr : &inherited) == 0) noted = true;
}

void RestoreFileSizeSignal() {
  if (noted) sigaction(SIGXFSZ, &inherited, nullptr);
}

}  // namespace velmor::machine
