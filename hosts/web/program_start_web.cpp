// The program service on the web page (hosts/machine/program_service.h).
// As on the desktop, the first word of the line must name a file in the
// current directory (letter case ignored, ".exe" given or not); what runs is
// the linked program of that name (linked_programs.h), whatever the file
// holds, since a page cannot run a file. It runs in the current directory
// of drive C: (the process's working folder for the time), with a machine
// of its own whose drive C: is that folder, on the same screen, keys and
// clock (AttachToParentMachine). The game's machine is put back when it
// returns, whatever way it ends.

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/host/host.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/program_names.h"
#include "hosts/machine/program_service.h"
#include "hosts/machine/snapshot_access.h"
#include "hosts/web/linked_programs.h"

namespace velmor::web {
namespace {

using machine::Frontend;

struct RunningProgram {
  std::string folderPath;  // the folder it runs in
  Frontend* frontend = nullptr;
};
// Set while a linked program runs, for AttachToParentMachine.
std::optional<RunningProgram> running;

const LinkedProgram* LinkedProgramNamed(std::string_view fileName) {
  for (const LinkedProgram& program : LinkedPrograms()) {
    if (machine::SameDosName(program.fileName, fileName)) return &program;
  }
  return nullptr;
}

// The linked program the word names, when its file is in the folder.
const LinkedProgram* FindProgram(std::string_view word) {
  const LinkedProgram* program = nullptr;
  machine::FindProgramEntry(word, [&](const std::string& entry) {
    program = LinkedProgramNamed(entry);
    return program != nullptr;
  });
  return program;
}

// The working folder put back, and the program's note of itself dropped,
// however the program ends. Made after the game's machine is set aside,
// so that it goes first.
class ProgramFolderKept {
 public:
  ProgramFolderKept(const std::string& folderPath, Frontend& frontend) {
    char* folder = getcwd(nullptr, 0);
    if (folder != nullptr) {
      workingFolder_ = folder;
      free(folder);
    }
    running = RunningProgram{folderPath, &frontend};
  }
  ProgramFolderKept(const ProgramFolderKept&) = delete;
  ProgramFolderKept& operator=(const ProgramFolderKept&) = delete;
  ~ProgramFolderKept() {
    running.reset();
    if (!workingFolder_.empty() && chdir(workingFolder_.c_str()) != 0) {
      // The folder was there when the program started; nothing removes it.
    }
  }

 private:
  std::string workingFolder_;
};

}  // namespace
}  // namespace velmor::web

namespace velmor::machine {

bool StartProgram(std::string_view line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return false;
  const web::LinkedProgram* program = web::FindProgram(words.front());
  if (program == nullptr) return false;
  const std::string folderPath = LinuxFolderPath(CurrentFolder());
  Frontend& frontend = TheFrontend();
  const MachineSetAside gameMachine;
  const web::ProgramFolderKept folder(folderPath, frontend);
  if (chdir(folderPath.c_str()) != 0) {
    // As on the desktop: a program that cannot be started in its folder is
    // not started (the message goes to the game's screen, after the return).
    return false;
  }
  // Its exit status is not examined, as on the desktop.
  program->run();
  return true;
}

bool AttachToParentMachine(std::string& why) {
  if (!web::running) {
    why = "not started by the game (it runs on the game's screen and keyboard)";
    return false;
  }
  StartMachineOnScreen(MachineConfig{web::running->folderPath}, *web::running->frontend);
  return true;
}

void DetachFromParentMachine() {
  // The screen is the game's own: every change is already there.
  ScreenWasChanged();
}

}  // namespace velmor::machine
