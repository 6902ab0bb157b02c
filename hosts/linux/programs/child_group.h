#pragma once
// While a program started through RunCommand runs, the signals that would
// end this process at once (SIGHUP, SIGINT, SIGQUIT, SIGTERM at their
// default action, as in a headless run where nobody handles them) first
// kill the program's process group, then end this process as they would
// have. Signals something else handles (a window's stop) are left to it.

#include <signal.h>
#include <sys/types.h>

namespace velmor::linux_programs {

class GroupEndsWithUs {
 public:
  // Made before fork: installs the handlers and holds the four signals
  // back, so that none can end us between fork and Watch.
  GroupEndsWithUs();
  // In the parent after fork: the group the handlers end; lets the held
  // signals through.
  void Watch(pid_t group);
  // The signal mask as it was: the child puts it back before exec.
  const sigset_t& MaskBefore() const { return maskBefore_; }
  // Puts the actions and the mask back.
  ~GroupEndsWithUs();
  GroupEndsWithUs(const GroupEndsWithUs&) = delete;
  GroupEndsWithUs& operator=(const GroupEndsWithUs&) = delete;

 private:
  static constexpr int kSignals = 4;
  bool installed_[kSignals] = {};
  bool held_ = false;
  sigset_t maskBefore_{};
};

// The group `group`, and its first process should it have left the group.
void SignalGroup(pid_t group, int signalNumber);

}  // namespace velmor::linux_programs
