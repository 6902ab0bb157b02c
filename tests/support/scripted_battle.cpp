/*
 * Puts a shell script in place of battle.exe in an already written world, then reads back the
 * process ids it leaves in files in the game directory. A test builds the object, runs the game,
 * and passes an id it finds to ProcessEnds. Until a script has run there is no id to read.
 */
#include "tests/support/scripted_battle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace velmor::test {

ScriptedBattle::ScriptedBattle(const FixtureWorld& world, const std::string& body)
    : gameDir_(world.GameDir()) {
  if (!world.Written()) throw std::logic_error("ScriptedBattle: write the world first");
  const std::filesystem::path program = gameDir_ / "battle.exe";
  {
    std::ofstream script(program, std::ios::binary | std::ios::trunc);
    script << "#!/bin/sh\necho $$ > battle.pid\n" << body << "\n";
    if (!script) throw std::runtime_error("cannot write " + program.string());
  }
  using std::filesystem::perms;
  std::filesystem::permissions(program, perms::owner_exec | perms::group_exec | perms::others_exec,
                               std::filesystem::perm_options::add);
}

namespace {

std::optional<pid_t> PidIn(const std::filesystem::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  if (in >> pid && pid > 0) return pid;
  return std::nullopt;
}

}  // namespace

std::optional<pid_t> ScriptedBattle::Pid() const { return PidIn(gameDir_ / "battle.pid"); }

std::optional<pid_t> ScriptedBattle::HelperPid() const { return PidIn(gameDir_ / "helper.pid"); }

bool ProcessEnds(pid_t pid) {
  constexpr int kSafetyNetMs = 10'000;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // ESRCH means that no such process is left; another error proves nothing, so it counts as not
  // ended.
  if (pidfd < 0) return errno == ESRCH;
  pollfd ended{pidfd, POLLIN, 0};
  int ready = 0;
  do {
    // A pidfd becomes readable when its process ends, and unlike waitpid this works for a process
    // that is not our child. A result of 0 means the 10 seconds ran out; an interrupted poll
    // starts the full wait again.
    ready = poll(&ended, 1, kSafetyNetMs);
  } while (ready < 0 && errno == EINTR);
  close(pidfd);
  return ready > 0;
}

}  // namespace velmor::test
