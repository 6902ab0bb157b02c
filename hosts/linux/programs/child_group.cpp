/*
 * Ties a child's process group to this process through signal handlers and one shared group
 * number. The constructor must run before fork and Watch after it in the parent; the destructor
 * then undoes what was installed.
 */
#include "hosts/linux/programs/child_group.h"

#include <array>

namespace velmor::linux_programs {
namespace {

constexpr std::array<int, 4> kEndingSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM};
volatile sig_atomic_t groupToEnd = 0;

void EndGroupAndDie(int signalNumber) {
  const pid_t group = groupToEnd;
  // Zero means no group is known yet; kill would take it as our own group.
  if (group > 0) SignalGroup(group, SIGKILL);
  // SA_RESETHAND has put the default action back; it is carried out as
  // soon as this handler returns.
  raise(signalNumber);
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kEndingSignals) sigaddset(&set, signalNumber);
  return set;
}

}  // namespace

void SignalGroup(pid_t group, int signalNumber) {
  kill(-group, signalNumber);
  kill(group, signalNumber);
}

GroupEndsWithUs::GroupEndsWithUs() {
  static_assert(kEndingSignals.size() == kSignals);
  const sigset_t ending = EndingSignals();
  held_ = sigprocmask(SIG_BLOCK, &ending, &maskBefore_) == 0;
  groupToEnd = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    // An ignored signal stays ignored too, since only the default action is replaced.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = EndGroupAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    installed_[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void GroupEndsWithUs::Watch(pid_t group) {
  groupToEnd = group;
  // A signal that arrived while held is delivered here, so the group has to be set first.
  if (held_) sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
  held_ = false;
}

GroupEndsWithUs::~GroupEndsWithUs() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (!installed_[i]) continue;
    struct sigaction current {};
    sigaction(kEndingSignals[i], nullptr, &current);
    // An action that someone has changed since is theirs and stays.
    if (current.sa_handler != EndGroupAndDie) continue;
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    sigaction(kEndingSignals[i], &original, nullptr);
  }
  groupToEnd = 0;
  // Still held only if Watch was never reached.
  if (held_) sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
}

}  // namespace velmor::linux_programs
