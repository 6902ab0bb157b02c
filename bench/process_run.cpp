#include "bench/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

extern char** environ;

namespace velmor::bench {

ProcessFigures RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {VELMOR_PEAK_MEMORY_RUNNER, program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The program's own output is thrown away; the runner's figures come back
  // through a pipe on its descriptor 3. Both ends close at the exec but the
  // copy on 3: the read end may itself be 3, which closing it by hand after
  // the copy would close again.
  int figuresPipe[2];
  if (pipe2(figuresPipe, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, figuresPipe[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t runner = 0;
  const int spawned =
      posix_spawn(&runner, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(figuresPipe[1]);
  if (spawned != 0) {
    close(figuresPipe[0]);
    throw std::runtime_error("cannot start " + words[0] + ": " + std::strerror(spawned));
  }
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(figuresPipe[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(figuresPipe[0]);
  int status = 0;
  while (waitpid(runner, &status, 0) < 0 && errno == EINTR) {
  }
  ProcessFigures figures;
  if (std::sscanf(text.c_str(), "%lf %ld %d", &figures.seconds, &figures.peakKilobytes,
                  &figures.exitStatus) != 3) {
    throw std::runtime_error("the peak-memory runner gave no figures");
  }
  return figures;
}

}  // namespace velmor::bench
