// Starting a program from the current directory: the first word of the
// line names a regular, executable file there (letter case ignored, ".exe"
// given or not) that is an ELF binary or a "#!" script. It runs as a child
// process in the current directory with the line's other words as its
// arguments, started with execv (no shell), in a process group of its own,
// and is waited for; its exit status changes nothing (a failure is told on
// standard error). It shares our standard input, output and error, and
// through the machine link (machine_link.h) our screen, keys and clock:
// while it runs, RunCommand serves its requests.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <iostream>

#include "game/host/host.h"
#include "hosts/machine/child_group.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/file_size_signal.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/machine_link.h"
#include "hosts/machine/machine_state.h"
#include "hosts/machine/program_names.h"

namespace velmor::machine {
namespace {

constexpr std::string_view kElfMagic = "\177ELF";
constexpr std::string_view kScriptMagic = "#!";

bool StartsLikeAProgram(const std::string& linuxPath) {
  const int fd = open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::array<char, 4> start{};
  const ssize_t got = read(fd, start.data(), start.size());
  close(fd);
  const std::string_view bytes(start.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes.starts_with(kElfMagic) || bytes.starts_with(kScriptMagic);
}

bool IsRunnable(const std::string& linuxPath) {
  struct stat status {};
  return stat(linuxPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(linuxPath.c_str(), X_OK) == 0 && StartsLikeAProgram(linuxPath);
}

// The Linux name of the program `word` names in the current directory.
std::optional<std::string> FindProgram(std::string_view word) {
  const std::string folderPath = LinuxFolderPath(Machine().currentFolder);
  return FindProgramEntry(
      word, [&](const std::string& entry) { return IsRunnable(folderPath + "/" + entry); });
}

// A program that failed says so on standard error, so that what the game
// does next (a missing answer is "File not found") can be understood.
void TellHowItEnded(const std::string& name, int status) {
  if (WIFSIGNALED(status)) {
    std::cerr << "velmor: " << name << " was ended by signal " << WTERMSIG(status) << " ("
              << strsignal(WTERMSIG(status)) << ")" << std::endl;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    std::cerr << "velmor: " << name << " ended with exit status " << WEXITSTATUS(status)
              << std::endl;
  }
}

[[noreturn]] void FailBeforeStart(ChildLink& link, int error) {
  CloseChildLink(link);
  RaiseErrno(error);
}

// Runs the program and waits for it. False when it could not be started.
// What the start needs and cannot have (descriptors, memory, a process) is
// the host's error.
bool RunChild(const std::string& folderPath, const std::string& programPath,
              const std::string& name, std::vector<std::string> arguments) {
  // Everything the child needs is made before fork: between fork and exec
  // only async-signal-safe calls are made.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ChildLink link = OpenChildLink();
  std::vector<std::string> environment = ChildEnvironment(link);
  const std::string overlayPrefix = std::string(drive::kOverlayFolderVariable) + "=";
  std::erase_if(environment,
                [&](const std::string& entry) { return entry.starts_with(overlayPrefix); });
  if (std::optional<std::string> overlay = drive::OverlayFolderFor(Machine().currentFolder)) {
    environment.push_back(overlayPrefix + *overlay);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it (O_CLOEXEC) without a word.
  std::array<int, 2> report{};
  if (pipe2(report.data(), O_CLOEXEC) != 0) FailBeforeStart(link, errno);
  GroupEndsWithUs endsWithUs;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    FailBeforeStart(link, error);
  }
  if (child == 0) {
    close(report[0]);
    // A process group of its own, so that it and whatever it starts end
    // together (machine_link.h).
    setpgid(0, 0);
    // A game that is killed while it waits takes the program with it; the
    // check covers a game that ended before the request was made.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    RestoreFileSizeSignal();
    sigprocmask(SIG_SETMASK, &endsWithUs.MaskBefore(), nullptr);
    KeepLinkAcrossExec(link);
    if (chdir(folderPath.c_str()) == 0) execve(programPath.c_str(), argv.data(), envp.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(report[1], &error, sizeof error);
    _exit(127);
  }
  // Here too, so that the group stands before anything is sent to it,
  // whichever of the two runs first.
  setpgid(child, child);
  endsWithUs.Watch(child);
  close(report[1]);
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  close(link.childEnd);
  link.childEnd = -1;
  if (got > 0) {
    CloseChildLink(link);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  TellHowItEnded(name, ServeChild(link, child));
  return true;
}

// Starting a program takes five descriptors at once (a look at the file,
// the link's two ends, the start's report pipe). Without them the start
// would fail in a way that looks like a missing program, and the game would
// go on to report the answer file as missing; it is "Too many files", as a
// DOS program out of file handles heard it.
void RequireDescriptorsForAStart() {
  constexpr int kNeeded = 5;
  std::array<int, kNeeded> probes{};
  int got = 0;
  for (; got < kNeeded; ++got) {
    probes[got] = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (probes[got] < 0) break;
  }
  const int error = errno;
  for (int i = 0; i < got; ++i) close(probes[i]);
  if (got < kNeeded && (error == EMFILE || error == ENFILE)) RaiseError(DosError::TooManyFiles);
}

}  // namespace

bool StartProgram(std::string_view line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return false;
  RequireDescriptorsForAStart();
  std::optional<std::string> program = FindProgram(words.front());
  if (!program) return false;
  const std::string folderPath = LinuxFolderPath(Machine().currentFolder);
  words.front() = *program;
  if (!RunChild(folderPath, folderPath + "/" + *program, *program, std::move(words))) {
    PrintLine("Bad command or file name");
  }
  return true;
}

}  // namespace velmor::machine
