#pragma once
// The window tests' tools: a virtual X server of their own (Xvfb on a free
// display), the real velmor in a real window on it, and velmor-window-driver
// to type into that window and read its picture back.
//
//   VirtualDisplay display;            // GTEST_SKIP when Xvfb is missing
//   WindowRun run(display, {"--scale", "2", "--drive-c", drive});
//   Drive(display, {"key:Right", "match:want.ppm:got.ppm", "key:Escape"});
//   run.Wait();

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/temp_folder.h"

namespace velmor::test {

// An Xvfb of 1280x1024 (or `screen`) at 24 bits on a display it picks
// itself, for as long as the object lives; with `windowManager`, openbox
// runs on it, framing each window as a desktop does.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "1280x1024", bool windowManager = false);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& Name() const { return name_; }  // ":5"

 private:
  pid_t pid_ = -1;
  pid_t windowManager_ = -1;
  std::string name_;
};

// Why the window tests cannot run here ("" when they can): no Xvfb, or no
// velmor-window-driver (built only with the X11 and XTest headers); with
// `windowManager`, also no openbox.
std::string WindowTestsUnavailable(bool windowManager = false);

// The display a suite's tests share: a bare X server of 1280x1024. A suite
// that needs another screen, or a window manager, names its own of this
// shape.
struct BareXServer {
  static constexpr const char* kScreen = "1280x1024";
  static constexpr bool kWindowManager = false;
};

// A test whose suite shares one virtual display of the kind `Screen` says,
// skipped with the reason where window tests cannot run. Base is
// ::testing::Test or TestWithParam.
template <typename Base, typename Screen = BareXServer>
class WithVirtualDisplay : public Base {
 protected:
  static void SetUpTestSuite() {
    if (WindowTestsUnavailable(Screen::kWindowManager).empty()) {
      display_ = std::make_unique<VirtualDisplay>(Screen::kScreen, Screen::kWindowManager);
    }
  }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    const std::string why = WindowTestsUnavailable(Screen::kWindowManager);
    if (!why.empty()) GTEST_SKIP() << "no window tests: " << why;
  }
  const VirtualDisplay& Display() const { return *display_; }

 private:
  static inline std::unique_ptr<VirtualDisplay> display_;
};

// velmor started in a window on `display`, in a fresh folder of its own,
// with XDG_DATA_HOME (or `dataHome` when given, for runs that share their
// saves) and XDG_CONFIG_HOME inside that folder (and there the settings file
// with `settings`, when given), and `environment` ("NAME=value") besides;
// standard output and error go to files there.
class WindowRun {
 public:
  WindowRun(const VirtualDisplay& display, const std::vector<std::string>& args,
            const std::filesystem::path& dataHome = {}, const std::string& settings = "",
            const std::vector<std::string>& environment = {});
  ~WindowRun();  // kills the program if it is still running
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // Waits for the program to end (killing it after a safety limit) and
  // returns its exit status; -1 if it did not exit by itself.
  int Wait();
  void Signal(int signalNumber);
  const std::filesystem::path& Folder() const { return folder_; }
  std::string Err() const;  // standard error, once it has ended

 private:
  pid_t pid_ = -1;
  const TempFolder temporary_{"window"};
  const std::filesystem::path& folder_ = temporary_.Path();
};

// A file's bytes, "" when there is none: the recordings, dumps and titles a
// window run leaves.
std::string FileText(const std::filesystem::path& path);

// The keys a --record recording holds, as key script tokens give them.
std::vector<std::string> RecordedKeys(const std::filesystem::path& recording);

// Runs velmor-window-driver with `steps` on the display; its exit status
// and standard error as a message on failure ("" when all went well).
std::string Drive(const VirtualDisplay& display, const std::vector<std::string>& steps);

// The window's title once it reads `expected` (without the line's end), or
// the last title read when it does not come to within a while; the title
// is read into a file in `folder`.
std::string TitleOnceItIs(const VirtualDisplay& display, const std::string& expected,
                          const std::filesystem::path& folder);

// The 8-bit RGB picture a window of `windowWidth` x `windowHeight` must show
// for `screen`: black, with the screen at `scale` as a 320N x 240N picture at
// (x, y), each output row showing the screen row at its centre.
struct ExpectedPicture {
  int windowWidth;
  int windowHeight;
  int scale;
  int x;
  int y;
};
void WriteExpectedPicture(const png::IndexedImage& screen, const ExpectedPicture& where,
                          const std::filesystem::path& ppm);

// The screen a headless run of `keys` on `drive` ends on, for a window to
// match; the run's files go into `folder`.
png::IndexedImage HeadlessScreen(const std::filesystem::path& drive,
                                 const std::filesystem::path& folder, const std::string& keys);

// Whether the window comes to show `screen` (laid out as `where`) after the
// driver's `stepsBefore`: the driver takes its picture until it does, or
// gives up after a while. The pictures are left in `folder`.
::testing::AssertionResult ShowsPicture(const VirtualDisplay& display,
                                        const png::IndexedImage& screen,
                                        const ExpectedPicture& where,
                                        const std::filesystem::path& folder,
                                        std::vector<std::string> stepsBefore = {});

// Where two PPM files differ, "" when they are the same.
std::string PictureDifference(const std::filesystem::path& got, const std::filesystem::path& want);

}  // namespace velmor::test
