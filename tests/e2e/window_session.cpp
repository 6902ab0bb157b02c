/*
 * Starts an X server, the game and a driver program as child processes, and compares what the
 * game's window shows with a picture worked out from a 320x200 indexed screen. A VirtualDisplay
 * must exist first, since its name goes as DISPLAY into the environment of the game and the
 * driver. Each Drive call is a driver process of its own, which leaves its results in files that
 * are read once it has ended. ShowsPicture joins the parts: it writes the expected picture, has
 * the driver match it, then compares the two files itself.
 */
#include "tests/e2e/window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "hosts/run_files/key_script.h"
#include "tests/support/ppm_file.h"
#include "tests/support/program_run.h"

// POSIX leaves this declaration to the program that uses it.
extern char** environ;

namespace velmor::test {
namespace {

// Not a measure of speed: a hung program fails its test instead of hanging
// the suite.
constexpr std::chrono::seconds kSafetyLimit{60};
// The pause between two looks, both for a child's end and for a window title.
constexpr std::chrono::milliseconds kLookAgain{10};

// The driver is looked for beside the game's own program, so both have to be built into one
// directory.
std::filesystem::path DriverProgram() {
  return std::filesystem::path(VELMOR_PROGRAM).parent_path() / "velmor-window-driver";
}

// posix_spawn, unlike posix_spawnp, does not search PATH, so programs named without a folder are
// resolved here first. Folders are tried in PATH's order and the first hit wins; "" means none was
// found.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// Copies this process's environment without the names that `changes` sets, then appends `changes`.
// With "DISPLAY=:5", an inherited "DISPLAY=:0" is dropped, while "DISPLAYS=1" stays because whole
// names are compared. Dropping the old entry matters: with two entries of one name, a program
// could read the inherited one.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& change : changes) {
      if (change.substr(0, change.find('=')) == name) replaced = true;
    }
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), changes.begin(), changes.end());
  return environment;
}

// Starts `argv` with `environment`, standard output and error into the two
// files (or /dev/null), optionally with one more descriptor passed on.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment,
            const std::filesystem::path& folder, const std::string& out, const std::string& err) {
  // The actions run in the child, in the order they are added, so this process keeps its own
  // streams and working directory.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string folderText = folder.string();
  // Added after the opens, so relative output paths still refer to the directory the tests run in.
  // An empty folder leaves the child there too.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folderText.c_str());
  // posix_spawn wants null-terminated arrays of writable char pointers. These point into the
  // strings of `argv` and `environment`, which are therefore taken by value and must not change
  // before the call.
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<char*> env;
  for (std::string& entry : environment) env.push_back(entry.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself instead of setting errno, and 0 means that it
  // started the child.
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// The exit status, or -1 after a signal or the safety limit (then killed).
int WaitFor(pid_t pid) {
  // The steady clock keeps the limit right when the system's time is changed during a run.
  const auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
  int status = 0;
  for (;;) {
    // With WNOHANG, waitpid returns 0 while the child still runs, which is what lets the loop
    // watch the deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay as a zombie. This wait may block, as
      // SIGKILL cannot be ignored.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(kLookAgain);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Gives the first reason that applies. It only looks for the programs and starts none, so a server
// that fails to start still shows up as an exception from VirtualDisplay.
std::string WindowTestsUnavailable(bool windowManager) {
  if (FindOnPath("Xvfb").empty()) {
    return "Xvfb is not installed (scripts/install-deps.sh --test installs xvfb)";
  }
  if (!std::filesystem::exists(DriverProgram())) {
    return "velmor-window-driver was not built: it needs the X11 and XTest development files "
           "(scripts/install-deps.sh --test installs libxtst-dev)";
  }
  if (windowManager && FindOnPath("openbox").empty()) {
    return "openbox is not installed (scripts/install-deps.sh --test installs it)";
  }
  return "";
}

VirtualDisplay::VirtualDisplay(const std::string& screen, bool windowManager) {
  // Xvfb finds a free display itself and writes its number to the pipe.
  int ends[2];
  // Made without close-on-exec, so that Xvfb inherits the writing end, whose number it gets after
  // -displayfd.
  if (pipe(ends) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  std::vector<std::string> argv = {FindOnPath("Xvfb"), "-displayfd", std::to_string(ends[1]),
                                   "-screen",          "0",          screen + "x24",
                                   "-nolisten",        "tcp"};
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Xvfb must hold the only writing end: if it dies without a word, the read below then meets the
  // end of the pipe instead of waiting for ever.
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    throw std::runtime_error("cannot start Xvfb");
  }
  // Reads up to the line's end, so "5\n" becomes the name ":5". Xvfb writes the number once it
  // takes connections, so this read is also the wait for the server to be ready.
  std::string number;
  char c;
  while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not say which display it took");
  name_ = ":" + number;
  if (windowManager) {
    windowManager_ = Spawn({FindOnPath("openbox"), "--sm-disable"},
                           EnvironmentWith({"DISPLAY=" + name_}), {}, "/dev/null", "/dev/null");
    // Until it has taken charge of the screen, windows would go unframed.
    const pid_t waiter = Spawn({DriverProgram().string(), "--wait-for-window-manager"},
                               EnvironmentWith({"DISPLAY=" + name_}), {}, "/dev/null", "/dev/null");
    if (WaitFor(waiter) != 0) throw std::runtime_error("openbox did not start");
  }
}

// The window manager goes first because it is a client of the server. Each waitpid reaps its
// child, so that none is left when the next suite starts a display.
VirtualDisplay::~VirtualDisplay() {
  if (windowManager_ > 0) {
    kill(windowManager_, SIGTERM);
    waitpid(windowManager_, nullptr, 0);
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

WindowRun::WindowRun(const VirtualDisplay& display, const std::vector<std::string>& args,
                     const std::filesystem::path& dataHome, const std::string& settings,
                     const std::vector<std::string>& environment) {
  std::filesystem::create_directories(folder_ / "data");
  std::filesystem::create_directories(folder_ / "config" / "velmor");
  if (!settings.empty()) {
    // The temporary stream is closed at the end of this statement, so the settings are complete on
    // disk before the game starts.
    std::ofstream(folder_ / "config" / "velmor" / "settings.ini", std::ios::binary) << settings;
  }
  std::vector<std::string> argv = {VELMOR_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> changes = {
      "DISPLAY=" + display.Name(),
      "XDG_DATA_HOME=" + (dataHome.empty() ? folder_ / "data" : dataHome).string(),
      "XDG_CONFIG_HOME=" + (folder_ / "config").string()};
  // The caller's entries are added to the three above. EnvironmentWith removes only inherited
  // names, so a name given both here and above would stand there twice.
  changes.insert(changes.end(), environment.begin(), environment.end());
  pid_ = Spawn(argv, EnvironmentWith(changes), folder_, (folder_ / "out.txt").string(),
               (folder_ / "err.txt").string());
}

// Acts only when Wait was not called, as after a failed ASSERT. The program is ended before the
// members, and with them its temporary folder, are destroyed.
WindowRun::~WindowRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int WindowRun::Wait() {
  const int status = WaitFor(pid_);
  // The child is reaped by now and its number may be given to another process, so the destructor
  // must not signal it. Signal is likewise only for the time before Wait.
  pid_ = -1;
  return status;
}

void WindowRun::Signal(int signalNumber) { kill(pid_, signalNumber); }

std::string WindowRun::Err() const { return FileText(folder_ / "err.txt"); }

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> RecordedKeys(const std::filesystem::path& recording) {
  std::vector<std::string> keys;
  // Steps of other kinds in the script are passed over; the keys keep their order.
  for (const run_files::ScriptStep& step : run_files::ParseKeyScript(FileText(recording)).Steps()) {
    if (step.kind == run_files::ScriptStep::Kind::Key) keys.push_back(step.key);
  }
  return keys;
}

// Each step is one argument and no shell is involved, so spaces in paths need no quoting. All the
// steps of one call share WaitFor's limit of 60 seconds, sleeps included; beyond it the driver is
// killed and the message gives status -1.
std::string Drive(const VirtualDisplay& display, const std::vector<std::string>& steps) {
  std::vector<std::string> argv = {DriverProgram().string()};
  argv.insert(argv.end(), steps.begin(), steps.end());
  const TempFolder driverOutput("driver");
  const std::filesystem::path errFile = driverOutput / "err.txt";
  const pid_t pid =
      Spawn(argv, EnvironmentWith({"DISPLAY=" + display.Name()}), {}, "/dev/null", errFile);
  const int status = WaitFor(pid);
  const std::string err = FileText(errFile);
  if (status == 0) return "";
  return "velmor-window-driver ended with status " + std::to_string(status) + ": " + err;
}

std::string TitleOnceItIs(const VirtualDisplay& display, const std::string& expected,
                          const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "title.txt";
  // Checked only between looks, and there is at least one look, each of them a whole driver run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string title;
  do {
    // A failed driver run ends the wait at once with "", which a caller's comparison with the
    // expected title then reports.
    if (!Drive(display, {"title:" + file.string()}).empty()) return "";
    title = FileText(file);
    if (!title.empty() && title.back() == '\n') title.pop_back();
    if (title == expected) break;
    std::this_thread::sleep_for(kLookAgain);
  } while (std::chrono::steady_clock::now() < deadline);
  return title;
}

void WriteExpectedPicture(const png::IndexedImage& screen, const ExpectedPicture& where,
                          const std::filesystem::path& ppm) {
  const int pictureHeight = 240 * where.scale;
  // The bytes start at zero, so whatever the picture does not cover is black. The loops check no
  // bounds: the scaled picture at (x, y) has to fit inside the window.
  RgbPicture picture{where.windowWidth, where.windowHeight,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(where.windowWidth) *
                                               where.windowHeight * 3)};
  std::vector<std::uint8_t>& rgb = picture.rgb;
  // Stretches 200 rows to 240 times the scale. At scale 2, output row 4 gives 9 * 200 / 960 = 1
  // and row 5 gives 11 * 200 / 960 = 2, so screen row 1 fills output rows 2 to 4. The last row,
  // 479, gives 199, which stays inside the screen.
  for (int y = 0; y < pictureHeight; ++y) {
    // The screen row under the centre of output row y.
    const int screenRow = static_cast<int>((2 * y + 1) * 200 / (2 * pictureHeight));
    for (int x = 0; x < 320 * where.scale; ++x) {
      const std::uint8_t index = screen.pixels[screenRow * 320 + x / where.scale];
      const auto& colour = screen.palette[index];
      const std::size_t at =
          (static_cast<std::size_t>(where.y + y) * where.windowWidth + where.x + x) * 3;
      for (int c = 0; c < 3; ++c) rgb[at + c] = colour[c];
    }
  }
  WritePpm(ppm, picture);
}

png::IndexedImage HeadlessScreen(const std::filesystem::path& drive,
                                 const std::filesystem::path& folder, const std::string& keys) {
  const std::filesystem::path shot = folder / "headless.png";
  const RunResult run = RunProgram(
      {"--headless", "--keys", "-", "--drive-c", drive.string(), "--screenshot", shot.string()},
      keys, folder);
  if (!std::filesystem::exists(shot))
    throw std::runtime_error("no headless shot: " + run.Describe());
  return png::ReadIndexedPng(shot);
}

::testing::AssertionResult ShowsPicture(const VirtualDisplay& display,
                                        const png::IndexedImage& screen,
                                        const ExpectedPicture& where,
                                        const std::filesystem::path& folder,
                                        std::vector<std::string> stepsBefore) {
  // Counts over the whole test program, so that calls sharing a folder do not overwrite each
  // other's pictures.
  static int count = 0;
  const std::string name = "picture" + std::to_string(++count);
  const std::filesystem::path want = folder / (name + "-want.ppm");
  const std::filesystem::path got = folder / (name + "-got.ppm");
  WriteExpectedPicture(screen, where, want);
  // The match goes last in the same driver run, after the caller's steps.
  stepsBefore.push_back("match:" + want.string() + ":" + got.string());
  if (const std::string problem = Drive(display, stepsBefore); !problem.empty()) {
    return ::testing::AssertionFailure() << problem;
  }
  const std::string difference = PictureDifference(got, want);
  if (!difference.empty()) return ::testing::AssertionFailure() << difference << " in " << got;
  return ::testing::AssertionSuccess();
}

std::string PictureDifference(const std::filesystem::path& got, const std::filesystem::path& want) {
  const RgbPicture a = ReadPpm(got);
  const RgbPicture b = ReadPpm(want);
  // Sizes come first, because the same byte offset means another place in a picture of another
  // width.
  if (a.width != b.width || a.height != b.height) {
    return "the window is " + std::to_string(a.width) + "x" + std::to_string(a.height) + ", not " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  }
  std::size_t differing = 0;
  std::string first;
  for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
    if (std::equal(a.rgb.begin() + i, a.rgb.begin() + i + 3, b.rgb.begin() + i)) continue;
    if (differing++ == 0) {
      // Turns the byte offset back into a place: in a window 640 wide, offset 3849 is pixel 1283,
      // so x 3, y 2.
      const std::size_t pixel = i / 3;
      first = " (the first at x " + std::to_string(pixel % a.width) + ", y " +
              std::to_string(pixel / a.width) + ")";
    }
  }
  if (differing == 0 && a.rgb.size() == b.rgb.size()) return "";
  return std::to_string(differing) + " pixels differ" + first;
}

}  // namespace velmor::test
