/*
 * Starts and stops child processes for the benchmarks that need a window. Start gives back a pid
 * or -1, and Stop accepts either, so callers can clean up without checking.
 */
#include "bench/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace velmor::bench {

pid_t Start(std::vector<std::string> argv,
            const std::vector<std::pair<std::string, std::string>>& environment) {
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  // On failure posix_spawnp returns an error number and may leave pid unspecified, hence the
  // reset.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  for (const auto& [name, value] : environment) unsetenv(name.c_str());
  return pid;
}

pid_t StartXvfb(std::string& display, const std::string& screen) {
  int ends[2];
  // A plain pipe has no close-on-exec flag, so Xvfb inherits the write end under the number passed
  // to it.
  if (pipe(ends) != 0) return -1;
  const pid_t pid = Start({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                           screen + "x24", "-nolisten", "tcp"});
  // With our write end closed, the read loop sees end of file if Xvfb exits without writing a
  // number.
  close(ends[1]);
  std::string number;
  char c;
  while (pid > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (pid <= 0 || number.empty()) return -1;
  display = ":" + number;
  return pid;
}

void Stop(pid_t pid) {
  // kill with -1 would signal every process it may, and with 0 our own group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace velmor::bench
