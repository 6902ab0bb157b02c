/*
 * Starts tools as child processes, either to run in the background until stopped or to be waited
 * for with a time limit. Both ways go through Spawn, which sends the output to files, so a child
 * cannot block on a full pipe while its parent waits. Each child that starts is reaped with
 * waitpid.
 */
#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace velmor::test {
namespace {

// Far beyond any tool's run on a test's world; reached only by a tool that
// hangs. The limit is not a measure of speed.
constexpr int kSafetyLimitMs = 60'000;

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `program` with `args`, its standard output and error into the files
// named; -1 when it cannot be started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& outFile, const std::string& errFile) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers lead into the strings of words, which must therefore stay unchanged until
  // posix_spawn returns.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  // posix_spawn does not search PATH, so program must be a path to the file.
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

}  // namespace

ToolInBackground::ToolInBackground(const std::string& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& errors)
    : pid_(Spawn(program, args, "/dev/null", errors.string())) {}

ToolInBackground::~ToolInBackground() { Stop(); }

int ToolInBackground::Stop() {
  // Covers a failed start and a repeated Stop, such as the destructor's after an explicit one.
  // Without it, kill(-1) would signal every process the user may signal.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A tool that SIGTERM ends gives -1; one that catches it and exits gives its own exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ToolResult RunToolProgram(const std::string& program, const std::vector<std::string>& args) {
  const TempFolder outputs("tool-run");
  const std::string outFile = (outputs / "out").string();
  const std::string errFile = (outputs / "err").string();
  ToolResult result;
  const pid_t child = Spawn(program, args, outFile, errFile);
  if (child > 0) {
    // Debian 12's <sys/pidfd.h> lacks the C linkage a C++ caller needs.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    pollfd watch{ended, POLLIN, 0};
    int polled = 0;
    // A pidfd becomes readable when its process ends. A signal that interrupts poll starts the
    // wait again with the full limit.
    while (ended >= 0 && (polled = poll(&watch, 1, kSafetyLimitMs)) < 0 && errno == EINTR) {
    }
    if (ended >= 0 && polled == 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
    }
    if (ended >= 0) close(ended);
    int status = 0;
    // Reaps a killed child too; its exitStatus then keeps its initial value, as it did not exit
    // normally.
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  }
  // Read before outputs is destroyed, which removes the folder. If the tool never started, the
  // files are missing and both texts are empty.
  result.out = Slurp(outFile);
  result.err = Slurp(errFile);
  return result;
}

}  // namespace velmor::test
