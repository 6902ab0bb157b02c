/*
 * Runs the real program in a forked child that puts the limits on itself before exec, so the test
 * process keeps its own. RunHeadlessConfined prepares folder, key file and arguments,
 * ConfineAndExec takes over in the child, and AwaitChild collects how it ended in the parent.
 * Output comes back through files in the run's folder, read once the child is gone. A failed setup
 * arrives as exit status kConfinementFailed.
 */
#include "tests/support/confined_run.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace velmor::test {
namespace {

// Far beyond any run of a fixture world; reached only by a program that hangs.
constexpr int kSafetyLimitMs = 60'000;

// A file that cannot be opened reads as empty, so a child that ended before creating its output
// files still yields a result.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Between fork and exec: only async-signal-safe calls, and a failure is
// told on standard error (already the run's file) before the child ends.
[[noreturn]] void FailInChild(const char* why) {
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, why, strlen(why));
  // _exit skips the exit handlers and stream buffers copied from the test runner, which would
  // otherwise run or be flushed a second time.
  _exit(kConfinementFailed);
}

void ConfineAndExec(const Confinement& limits, const char* folder, const char* outFile,
                    const char* errFile, char* const argv[]) {
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(outFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(errFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error is not redirected yet, so this failure shows in the exit status alone.
  if (in < 0 || out < 0 || err < 0) _exit(kConfinementFailed);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // The program gets the three standard descriptors and nothing more, not
  // even what the test runner left open without close-on-exec.
  close_range(STDERR_FILENO + 1, ~0U, 0);
  if (chdir(folder) != 0) FailInChild("cannot enter the run folder\n");
  // Other users are ordinarily bound by file permissions already, and dropping from the bounding
  // set takes a privilege they lack.
  if (limits.withoutPermissionOverride && geteuid() == 0) {
    // Out of the bounding set, the two capabilities are gone after exec.
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
      FailInChild("cannot drop CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH\n");
    }
  }
  if (limits.fileSizeBlocks > 0) {
    struct sigaction ignore {};
    // Both dispositions survive exec. SIG_DFL is set explicitly because the test runner may itself
    // be ignoring the signal, as it does while a FileSizeLimit lives.
    ignore.sa_handler = limits.fileSizeSignalAsInherited ? SIG_DFL : SIG_IGN;
    sigaction(SIGXFSZ, &ignore, nullptr);
    // One block gives 512 bytes. The limit holds for each regular file the program writes, its
    // redirected standard output and error included.
    const rlimit size{static_cast<rlim_t>(limits.fileSizeBlocks) * 512,
                      static_cast<rlim_t>(limits.fileSizeBlocks) * 512};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) FailInChild("cannot limit the file size\n");
  }
  if (limits.addressSpaceKiB > 0) {
    const rlimit space{static_cast<rlim_t>(limits.addressSpaceKiB) * 1024,
                       static_cast<rlim_t>(limits.addressSpaceKiB) * 1024};
    if (setrlimit(RLIMIT_AS, &space) != 0) FailInChild("cannot limit the address space\n");
  }
  if (limits.openFiles > 0) {
    // The three standard descriptors count: with openFiles = 4 only descriptor 3 is left to the
    // program.
    const rlimit files{static_cast<rlim_t>(limits.openFiles),
                       static_cast<rlim_t>(limits.openFiles)};
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) FailInChild("cannot limit the open files\n");
  }
  // execve returns only when it fails, so the next line is reached in that case alone.
  execve(argv[0], argv, environ);
  FailInChild("cannot start " VELMOR_PROGRAM "\n");
}

// Waits for the child, blocking on its pidfd; kills it at the safety limit.
void AwaitChild(pid_t pid, RunResult& result) {
  // A pidfd becomes readable when its process ends, which lets poll wait with a time limit. If
  // none can be had, waitpid below does the waiting, without that limit.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&ended, 1, kSafetyLimitMs);
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    if (ready == 0) {
      result.timedOut = true;
      // The child has not been reaped yet, so its pid cannot have passed to another process.
      // waitpid then reports SIGKILL, and timedOut tells this from a kill by other means.
      kill(pid, SIGKILL);
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

RunResult RunHeadlessConfined(const FixtureWorld& world, std::string_view keys,
                              const Confinement& limits) {
  if (!world.Written()) throw std::logic_error("RunHeadlessConfined: call world.Write() first");
  static std::atomic<int> runs{0};
  // The counter is shared by all worlds in this process, so repeated runs in one world get
  // separate folders: confined1, then confined2.
  const std::filesystem::path folder = world.Root() / ("confined" + std::to_string(++runs));
  std::filesystem::create_directories(folder);
  const std::filesystem::path keyFile = folder / "keys.txt";
  const std::filesystem::path dumpFile = folder / "state.json";
  const std::filesystem::path screenFile = folder / "screen.png";
  // The temporary stream closes at the end of this statement, so the keys are on file before the
  // child starts.
  std::ofstream(keyFile, std::ios::binary) << keys;

  std::vector<std::string> args = {VELMOR_PROGRAM,   "--headless", "--keys",
                                   keyFile.string(), "--drive-c",  world.Drive().string()};
  if (limits.leaveDump) {
    args.insert(args.end(),
                {"--dump-state", dumpFile.string(), "--screenshot", screenFile.string()});
  }
  std::vector<char*> argv;
  // argv points into the strings of args, which must therefore stay unchanged until the fork.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // These texts are built before the fork because allocating in the child could deadlock on a lock
  // another thread held at that moment.
  const std::string folderText = folder.string();
  const std::string outText = (folder / "stdout.txt").string();
  const std::string errText = (folder / "stderr.txt").string();

  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    // Does not return: the child either becomes the program or ends in _exit, so what follows runs
    // in the parent only.
    ConfineAndExec(limits, folderText.c_str(), outText.c_str(), errText.c_str(), argv.data());
  }

  RunResult result;
  result.folder = folder;
  AwaitChild(pid, result);
  result.out = ReadWhole(outText);
  result.err = ReadWhole(errText);
  // A missing dump adds nothing to problems, and an unreadable one is noted there instead of
  // thrown, so exit status and output still reach the test.
  if (limits.leaveDump && limits.loadDump && std::filesystem::exists(dumpFile)) {
    std::ifstream in(dumpFile, std::ios::binary);
    try {
      result.dump = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
      result.problems += std::string("state dump: ") + error.what() + "\n";
    }
  }
  if (limits.leaveDump && std::filesystem::exists(screenFile)) {
    try {
      result.screen = png::ReadIndexedPng(screenFile);
    } catch (const std::exception& error) {
      result.problems += std::string("screen shot: ") + error.what() + "\n";
    }
  }
  return result;
}

}  // namespace velmor::test
