// Starting a program from the current directory: the first word of the
// line names a regular, executable file there (letter case ignored, ".exe"
// given or not) that is an ELF binary or a "#!" script. It runs as a child
// process in the current directory with the line's other words as its
// arguments, started with no shell, in a process group of its own, and is
// waited for; its exit status changes nothing (a failure is told on
// standard error). It shares our standard input, output and error, and
// through the machine link (machine_link.h) our screen, keys and clock:
// while it runs, RunCommand serves its requests.
//
// The folder and the program are both opened through the folder the
// machine holds on the drive, and the child starts from those descriptors
// (fchdir, then fexecve or execveat), never from a path: a drive folder
// moved away and replaced by a link while the game runs cannot make the
// game start the other folder's program. An ELF binary is started from its
// own descriptor (closed by the exec). A script's interpreter opens the
// script by name, so a script is started by its name in the folder's
// descriptor, which it inherits: the name it sees, /dev/fd/N/NAME, leads
// back to the held folder, and a script that finds its neighbours from it
// (the installed world's launcher) finds the held folder's.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "game/host/host.h"
#include "hosts/linux/programs/child_group.h"
#include "hosts/linux/programs/machine_link.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/error_line.h"
#include "hosts/machine/file_size_signal.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/program_names.h"
#include "hosts/machine/program_service.h"
#include "hosts/machine/snapshot_access.h"

namespace velmor::linux_programs {
namespace {

using machine::FindProgramEntry;
using machine::RaiseErrno;

constexpr std::string_view kElfMagic = "\177ELF";
constexpr std::string_view kScriptMagic = "#!";

enum class ProgramKind { Binary, Script };

// A program of the current folder, opened through the held drive folder,
// ready for the child to start.
class OpenedProgram {
 public:
  OpenedProgram() = default;
  ~OpenedProgram() {
    for (const int fd : {folder, file}) {
      if (fd >= 0) close(fd);
    }
  }
  OpenedProgram(const OpenedProgram&) = delete;
  OpenedProgram& operator=(const OpenedProgram&) = delete;

  int folder = -1;   // the current folder (O_PATH)
  int file = -1;     // the program (read-only)
  std::string name;  // its Linux name in the folder
  ProgramKind kind = ProgramKind::Binary;
};

std::optional<ProgramKind> KindOf(int fd) {
  std::array<char, 4> start{};
  ssize_t got;
  do {
    got = pread(fd, start.data(), start.size(), 0);
  } while (got < 0 && errno == EINTR);
  const std::string_view bytes(start.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
  if (bytes.starts_with(kElfMagic)) return ProgramKind::Binary;
  if (bytes.starts_with(kScriptMagic)) return ProgramKind::Script;
  return std::nullopt;
}

// Takes `entry` of the current folder into `program` when it is a regular,
// executable ELF binary or script on the drive.
bool TakeIfRunnable(const std::string& entry, OpenedProgram& program) {
  std::vector<std::string> names = machine::CurrentFolder();
  names.push_back(entry);
  // Non-blocking, so that a FIFO planted under the name cannot hold the open.
  const int fd = drive::Open(names, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status {};
  std::optional<ProgramKind> kind;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      faccessat(program.folder, entry.c_str(), X_OK, 0) == 0) {
    kind = KindOf(fd);
  }
  if (!kind) {
    close(fd);
    return false;
  }
  program.file = fd;
  program.name = entry;
  program.kind = *kind;
  return true;
}

// The program `word` names in the current directory, opened; false when
// there is none.
bool FindProgram(std::string_view word, OpenedProgram& program) {
  program.folder = machine::OpenCurrentFolder(O_PATH | O_CLOEXEC);
  if (program.folder < 0 && (errno == EMFILE || errno == ENFILE)) RaiseErrno(errno);
  return FindProgramEntry(word,
                          [&](const std::string& entry) {
                            return program.folder >= 0 && TakeIfRunnable(entry, program);
                          })
      .has_value();
}

// In the child: starts the program from its descriptors, as the top of this
// file says. Returns only when the exec failed. Async-signal-safe.
void StartFromDescriptors(const OpenedProgram& program, char* const argv[], char* const envp[]) {
  if (fchdir(program.folder) != 0) return;
  if (program.kind == ProgramKind::Binary) {
    fexecve(program.file, argv, envp);
    return;
  }
  if (fcntl(program.folder, F_SETFD, 0) != 0) return;
  execveat(program.folder, program.name.c_str(), argv, envp, 0);
}

// A program that failed says so on standard error, so that what the game
// does next (a missing answer is "File not found") can be understood.
void TellHowItEnded(const std::string& name, int status) {
  if (WIFSIGNALED(status)) {
    machine::WriteErrorLine("velmor: " + name + " was ended by signal " +
                            std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
                            ")");
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    machine::WriteErrorLine("velmor: " + name + " ended with exit status " +
                            std::to_string(WEXITSTATUS(status)));
  }
}

[[noreturn]] void FailBeforeStart(ChildLink& link, int error) {
  CloseChildLink(link);
  RaiseErrno(error);
}

// The overlay folder's descriptor for the child, closed in the game once
// the program has ended.
struct OverlayHandOver {
  explicit OverlayHandOver(int held) : fd(held) {}
  ~OverlayHandOver() {
    if (fd >= 0) close(fd);
  }
  OverlayHandOver(const OverlayHandOver&) = delete;
  OverlayHandOver& operator=(const OverlayHandOver&) = delete;
  int fd;
};

// Runs the program and waits for it. False when it could not be started.
// What the start needs and cannot have (descriptors, memory, a process) is
// the host's error.
bool RunChild(const OpenedProgram& program, std::vector<std::string> arguments) {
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
  // The overlay is handed over as a descriptor the child inherits, named by
  // its /dev/fd path: whatever is put at the folder's path meanwhile, the
  // program reaches the folder the game reached, beneath its overlay.
  errno = 0;
  const OverlayHandOver overlay(drive::OpenOverlayFolderFor(machine::CurrentFolder()));
  if (overlay.fd < 0 && (errno == EMFILE || errno == ENFILE)) FailBeforeStart(link, errno);
  if (overlay.fd >= 0) {
    environment.push_back(overlayPrefix + "/dev/fd/" + std::to_string(overlay.fd));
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
    machine::RestoreFileSizeSignal();
    sigprocmask(SIG_SETMASK, &endsWithUs.MaskBefore(), nullptr);
    KeepLinkAcrossExec(link);
    if (overlay.fd >= 0 && fcntl(overlay.fd, F_SETFD, 0) != 0) _exit(127);
    StartFromDescriptors(program, argv.data(), envp.data());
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
  TellHowItEnded(program.name, ServeChild(link, child));
  return true;
}

// Starting a program takes seven descriptors at once (the folder, the
// program, the link's two ends and its screen, the start's report pipe). Without them the start
// would fail in a way that looks like a missing program, and the game would
// go on to report the answer file as missing; it is "Too many files", as a
// DOS program out of file handles heard it.
void RequireDescriptorsForAStart() {
  constexpr int kNeeded = 7;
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
}  // namespace velmor::linux_programs

bool velmor::machine::StartProgram(std::string_view line) {
  using namespace linux_programs;
  using machine::PrintLine;
  using machine::SplitWords;
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return false;
  RequireDescriptorsForAStart();
  OpenedProgram program;
  if (!FindProgram(words.front(), program)) return false;
  words.front() = program.name;
  if (!RunChild(program, std::move(words))) PrintLine("Bad command or file name");
  return true;
}
