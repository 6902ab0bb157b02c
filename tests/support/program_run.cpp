/*
 * Runs the program with three pipes as its standard streams, moves data through them in one poll
 * loop, then turns the exit and the files left behind into a RunResult. RunHeadless makes a fresh
 * folder, writes the key script there, runs the child and then loads the dump and screen shot;
 * RunProgram shares just the middle step, RunChild. Loading has to follow RunChild, which returns
 * once the child has ended. Failure to start or wait for the child throws, while an unreadable
 * dump or image is noted in the result's problems text.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace velmor::test {

namespace {

// Far beyond any run of a fixture world; reached only by a program that hangs.
constexpr std::chrono::seconds kSafetyLimit{60};

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Both ends close on exec; the child gets its end through dup2.
struct Pipe {
  // -1 marks an end as closed. Closing twice is then harmless, and the poll loop relies on the
  // same value.
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    // Without O_CLOEXEC the child would also inherit the parent's ends, and holding the write end
    // of its own input it would never see end of file.
    if (pipe2(ends, O_CLOEXEC) != 0) ThrowErrno("pipe2");
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

// Frees the action list on each way out of RunChild, exceptions included.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// Starts the program, feeds `input` to its standard input, collects its
// output until both pipes close, and waits for it; kills it at the limit.
void RunChild(const std::vector<std::string>& args, std::string_view input,
              const std::filesystem::path& folder, RunResult& result) {
  Pipe in, out, err;
  SpawnActions spawn;
  posix_spawn_file_actions_adddup2(&spawn.actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.write, STDERR_FILENO);
  std::string folderText = folder.string();
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, folderText.c_str());

  std::vector<std::string> argv = {VELMOR_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argvPointers;
  // These pointers reach into the strings of argv, so argv must not change from here until the
  // spawn.
  for (std::string& arg : argv) argvPointers.push_back(arg.data());
  argvPointers.push_back(nullptr);

  pid_t pid = 0;
  int spawned =
      posix_spawn(&pid, argvPointers[0], &spawn.actions, nullptr, argvPointers.data(), environ);
  if (spawned != 0) {
    // posix_spawn returns its error number instead of setting errno, which ThrowErrno reads.
    errno = spawned;
    ThrowErrno("posix_spawn " VELMOR_PROGRAM);
  }
  // The child has its own copies now. While the parent kept a write end of out or err open,
  // reading that pipe would never report end of file.
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();
  // With nothing to send, the child sees end of file at its first read.
  if (input.empty()) in.CloseWrite();

  // A child that stops reading its input must not kill us with SIGPIPE.
  if (in.write >= 0) fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
  // With the signal ignored, writing to a pipe nobody reads fails with EPIPE, which the loop takes
  // as the end of the input.
  struct sigaction ignorePipe {};
  ignorePipe.sa_handler = SIG_IGN;
  struct sigaction previousPipe {};
  sigaction(SIGPIPE, &ignorePipe, &previousPipe);

  std::size_t inputSent = 0;
  auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
  while (out.read >= 0 || err.read >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Also reached after poll times out: it returns 0 with no events set, and the next pass finds
    // no time left. Output gathered so far stays in the result.
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // poll skips negative descriptors and reports no events for them, so closed ends can stay in
    // the array.
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
      // The next pass works out the remaining time afresh, so interruptions do not extend the
      // limit.
      if (errno == EINTR) continue;
      ThrowErrno("poll");
    }
    if (fds[2].revents != 0) {
      // The non-blocking write takes what fits and the rest waits for a later pass: if 60 of 100
      // bytes go, the next write starts at offset 60. A blocking write could stall here while the
      // child itself waits for its output to be read.
      ssize_t sent = write(in.write, input.data() + inputSent, input.size() - inputSent);
      if (sent > 0) inputSent += static_cast<std::size_t>(sent);
      if (sent < 0 && errno != EAGAIN) in.CloseWrite();
      if (inputSent == input.size()) in.CloseWrite();
    }
    Pipe* sources[2] = {&out, &err};
    std::string* sinks[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
      // A hang-up sets revents too, so the read still collects what is left in the pipe before it
      // returns 0.
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(sources[i]->read, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        sources[i]->CloseRead();
      }
    }
  }
  // A child that closed its outputs may still be reading, and needs this end of file to finish
  // before the wait.
  in.CloseWrite();
  sigaction(SIGPIPE, &previousPipe, nullptr);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ThrowErrno("waitpid");
  }
  // A child ended by a signal, such as the kill above, leaves exitStatus at -1.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

std::filesystem::path NewRunFolder(const FixtureWorld& world) {
  // One counter serves all worlds in the process, so a second run in the same world gets a new
  // folder and cannot pick up the first run's files.
  static std::atomic<int> runs{0};
  std::filesystem::path folder = world.Root() / ("run" + std::to_string(++runs));
  std::filesystem::create_directories(folder);
  return folder;
}

void LoadOutputs(const std::filesystem::path& dumpFile, const std::filesystem::path& screenFile,
                 RunResult& result) {
  if (std::filesystem::exists(dumpFile)) {
    std::ifstream in(dumpFile, std::ios::binary);
    try {
      // When parsing throws, the assignment does not happen and dump stays empty, so State()
      // throws with the reason in its text.
      result.dump = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
      result.problems += std::string("state dump: ") + error.what() + "\n";
    }
  }
  if (std::filesystem::exists(screenFile)) {
    try {
      result.screen = png::ReadIndexedPng(screenFile);
    } catch (const std::exception& error) {
      result.problems += std::string("screen shot: ") + error.what() + "\n";
    }
  }
}

}  // namespace

const nlohmann::json& RunResult::State() const {
  if (!dump) throw std::runtime_error("the run left no state dump\n" + Describe());
  // The reference points into this result's dump and must not outlive it. at() throws if the dump
  // has no "state" key.
  return dump->at("state");
}

const png::IndexedImage& RunResult::Screen() const {
  if (!screen) throw std::runtime_error("the run left no screen shot\n" + Describe());
  return *screen;
}

png::IndexedImage RunResult::Shot(const std::string& name) const {
  return png::ReadIndexedPng(folder / name);
}

std::string RunResult::LastErrorLine() const {
  // Trailing line ends go first, so "a\r\nb\r\n" becomes "a\r\nb" and the text after the last "\n"
  // is "b". Blank lines at the end are passed over, and empty output gives an empty string.
  std::string text = err;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t lineStart = text.find_last_of('\n');
  std::string line = lineStart == std::string::npos ? text : text.substr(lineStart + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string RunResult::Describe() const {
  std::ostringstream text;
  text << "exit status " << exitStatus;
  if (signal != 0) text << ", killed by signal " << signal;
  if (timedOut) text << ", killed after the safety limit";
  text << "\n" << problems << "stderr:\n" << err;
  return text.str();
}

RunResult RunHeadless(const FixtureWorld& world, std::string_view keys,
                      const std::vector<std::string>& extraArgs) {
  if (!world.Written()) throw std::logic_error("RunHeadless: call world.Write() first");
  std::filesystem::path folder = NewRunFolder(world);
  std::filesystem::path keyFile = folder / "keys.txt";
  std::filesystem::path dumpFile = folder / "state.json";
  std::filesystem::path screenFile = folder / "screen.png";
  {
    // The inner block closes the stream, which flushes the script to disk before the child opens
    // it.
    std::ofstream script(keyFile, std::ios::binary);
    script << keys;
  }
  std::vector<std::string> args = {
      "--headless",           "--keys",       keyFile.string(),  "--drive-c",
      world.Drive().string(), "--dump-state", dumpFile.string(), "--screenshot",
      screenFile.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());

  RunResult result;
  result.folder = folder;
  RunChild(args, {}, folder, result);
  LoadOutputs(dumpFile, screenFile, result);
  return result;
}

RunResult RunProgram(const std::vector<std::string>& args, std::string_view input,
                     const std::filesystem::path& folder) {
  RunResult result;
  // Records the real starting folder for Shot(), while RunChild still gets the empty path and so
  // leaves the directory unchanged.
  result.folder = folder.empty() ? std::filesystem::current_path() : folder;
  RunChild(args, input, folder, result);
  return result;
}

std::string RepeatKey(std::string_view key, int times) {
  std::string script;
  // Zero or a negative count gives an empty script.
  for (int i = 0; i < times; ++i) {
    script += key;
    script += ' ';
  }
  return script;
}

}  // namespace velmor::test
