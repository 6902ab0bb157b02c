#pragma once
// The program service: how the machine runs a program that a command line
// names in the current directory (the battle program, battle.exe) on its own
// screen, keys and clock, and how such a program joins the machine of the
// game that started it. The machine calls the first section and each
// platform implements it: on Linux the program is a child process linked by
// a socket and a sealed shared-memory screen (hosts/linux/programs); on the
// web page its code is linked into the page and runs in the same module
// (hosts/web). The second section is what the machine lends an
// implementation, so that none reaches into the machine's own state record.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/machine/machine.h"

namespace velmor::machine {

// --- Implemented by the platform ---------------------------------------

// A program in the current directory named by the first word of `line`,
// run with the line's words as its arguments and waited for. False when
// there is none that can be run.
bool StartProgram(std::string_view line);

// In a program started so: starts this program's machine on its parent's
// screen, keys and clock, with drive C: the folder it was started in. The
// screen is neither cleared nor reset. False, with the reason in one line
// in `why` and nothing changed, when nothing started it that way.
bool AttachToParentMachine(std::string& why);

// Hands back any screen change still gathered and lets go of the parent.
void DetachFromParentMachine();

// The screen record this machine draws on: its own, or in an attached
// program the one it shares with its parent.
ScreenState& SharedScreen();

// --- Lent by the machine -------------------------------------------------

// The front end given to StartMachine.
Frontend& TheFrontend();

// Tells the front end that the frame buffer or the colour table changed.
void ScreenWasChanged();

// StartMachine without touching the screen: a program attached to its
// parent's machine keeps the picture it was started on.
void StartMachineOnScreen(const MachineConfig& config, Frontend& frontend);

// The current directory (CurrentFolder, snapshot_access.h) opened through the folder the machine
// holds on the drive (never by the drive's path), with `flags` (O_DIRECTORY is added): a drive
// folder swapped for a link while the game runs is not followed. -1 with errno set (ENOENT while
// the drive is missing).
int OpenCurrentFolder(int flags);

// While it lives, the machine is a new one, for a program that runs in this
// process; the one that made it (the game's, with its open files, current
// directory and front end) comes back when it goes, whatever way the
// program ended. The new machine is started by StartMachineOnScreen.
class MachineSetAside {
 public:
  MachineSetAside();
  ~MachineSetAside();
  MachineSetAside(const MachineSetAside&) = delete;
  MachineSetAside& operator=(const MachineSetAside&) = delete;

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

}  // namespace velmor::machine
