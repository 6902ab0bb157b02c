#pragma once
// The machine behind the host procedures of game/host/host.h: a 320x200
// frame buffer, the colour table, text over graphics, drive C: on a Linux
// folder, the command interpreter and the error report. What a person sees
// and types goes through a Frontend: a window, or a scripted headless run.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/host/dos_error.h"

namespace velmor::machine {

inline constexpr int kPixels = 320 * 200;
// Text over graphics: 8x8 cells in 25 rows of 40 columns.
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 40;

struct ScreenState {
  std::array<std::uint8_t, kPixels> pixels{};              // palette index per pixel, row by row
  std::array<std::array<std::uint8_t, 3>, 256> palette{};  // red, green, blue, 0..63 each
  int dacIndex = 0;      // entry the next colour-table write goes to
  int dacComponent = 0;  // 0 red, 1 green, 2 blue
  int textRow = 1;       // 1..kTextRows
  int textColumn = 1;    // 1..kTextColumns
  // The cursor stands behind the 40th column: the next character wraps first,
  // so a full line printed without a line end does not scroll at once.
  bool wrapPending = false;
};

// Thrown by a front end's WaitKey when no key will ever come (a key script
// that has run out). The program ends there.
struct KeysExhausted {};

// Thrown when the run is asked to stop from outside: the person closes the
// window, the process gets SIGINT or SIGTERM, the program that started a
// child program is gone, the web page is given another world. The program
// ends there, as the person or the system asked.
struct StopRequested {};

// Thrown by a front end when a world maker asks to see the world's files as
// they are now (the window's reload): the run is played again from start-up,
// which reads them, and the front end puts its game back at the first
// exploration wait. No way for the game to end: it unwinds past RunUntilEnd
// to the one who started the run (PlayGame).
struct RestartRequested {};

// A front end supplies keys and time, and shows the screen.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // Blocks until a key arrives; returns it in WaitKey's form (game/host/host.h).
  virtual std::string WaitKey() = 0;
  // The exploration loop's wait (WaitExplorationKey in game/host/host.h),
  // where a front end may save or restore a snapshot (hosts/snapshot).
  virtual std::string WaitExplorationKey() { return WaitKey(); }
  // Seconds since midnight, 0 <= t < 86400.
  virtual double ClockNow() = 0;
  // Ten in the morning: where a clock with no one to set it starts (a
  // headless run not told otherwise, the null front end).
  static constexpr double kMorningClock = 36000.0;
  // The frame buffer or the colour table changed.
  virtual void ScreenChanged() {}
  // Letters were put on the screen from (x, y), its top left pixel: printed
  // in the host font, or drawn as glyph images (LetteringDrawn in
  // game/host/host.h). A front end that speaks to a screen reader hears the
  // game's words here rather than reading them off the pixels.
  virtual void LetteringShown(int /*x*/, int /*y*/, std::string_view /*text*/) {}
  // The host's error report is on the screen: the error's text and, for a
  // file that was not found, its full DOS name ("C:\VELMOR\PORTAL.DAT"),
  // else "".
  virtual void ErrorReported(std::string_view /*errorText*/, std::string_view /*missingFile*/) {}
  // Drops the keys typed ahead that the program has not taken yet
  // (DiscardTypedKeys in game/host/host.h). A key script has none: each of
  // its keys is pressed when the program asks.
  virtual void DiscardTypedKeys() {}
  // Throws StopRequested when the person has asked the run to end (closed
  // the window, sent SIGINT or SIGTERM). Called by the waits that are not
  // key waits: while a program started through RunCommand runs without
  // asking for a key, on every signal and every StopCheckIntervalMs.
  virtual void CheckStop() {}
  // The game's run is over, however it ended (the program ended itself, a
  // stop, an error); the machine is still as the run left it.
  virtual void RunEnded() {}
  // How often such a wait must call CheckStop; -1: only when a signal
  // arrives (a front end that no window event can stop).
  virtual int StopCheckIntervalMs() const { return -1; }
};

struct MachineConfig {
  // The Linux folder that stands for drive C:.
  std::filesystem::path driveC;
};

// Puts the machine into its power-on state: default palette, cleared screen,
// current directory C:\, no open files. The front end must outlive the run.
void StartMachine(const MachineConfig& config, Frontend& frontend);

const ScreenState& Screen();

// The host's error report: the error's text and "Hit any key to return to
// system" on the screen, then one key (KeysExhausted may end the wait).
void ShowErrorReport(DosError error);

// Closes every open file, writing out what Output files still hold.
void CloseAllFiles();

// Counters for benchmarks.
struct MachineStats {
  std::uint64_t filesOpened = 0;  // successful OpenFile calls, every mode
  std::uint64_t bytesRead = 0;    // bytes read from Linux files by them
};
const MachineStats& Stats();

}  // namespace velmor::machine
