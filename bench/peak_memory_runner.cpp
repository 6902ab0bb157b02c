// Starts a program, waits for it and writes "SECONDS KILOBYTES STATUS" (its
// wall time, its peak resident memory and its exit status) to descriptor 3
// when it is open, else to standard output. A process's peak
// counts the pages of whatever it was forked from, so the benchmark, large
// after its in-process steps, starts the program through this small one.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return 1;
  const bool figuresOnThree = fcntl(3, F_GETFD) != -1;
  if (child == 0) {
    if (figuresOnThree) close(3);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::FILE* out = figuresOnThree ? fdopen(3, "w") : stdout;
  std::fprintf(out, "%.9f %ld %d\n", seconds, usage.ru_maxrss,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  std::fflush(out);
  return 0;
}
