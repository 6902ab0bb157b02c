// Starting a program from the current directory on the web page. As on the
// desktop, the first word of the line must name a file in the current
// directory (letter case ignored, ".exe" given or not); what runs is the
// linked program of that name (linked_programs.h), whatever the file
// holds, since a page cannot run a file. It runs in the current directory
// of drive C: (the process's working folder for the time), with a machine
// of its own whose drive C: is that folder, on the same screen, keys and
// clock (AttachToParentMachine). The game's machine is put back when it
// returns, whatever way it ends.

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/host/host.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/machine_link.h"
#include "hosts/machine/machine_state.h"
#include "hosts/machine/program_names.h"
#include "hosts/web/linked_programs.h"

namespace velmor::machine {
namespace {

struct RunningProgram {
  std::string folderPath;  // the folder it runs in
  Frontend* frontend = nullptr;
};
// Set while a linked program runs, for AttachToParentMachine.
std::optional<RunningProgram> running;

const LinkedProgram* LinkedProgramNamed(std::string_view fileName) {
  for (const LinkedProgram& program : LinkedPrograms()) {
    if (SameDosName(program.fileName, fileName)) return &program;
  }
  return nullptr;
}

// The linked program the word names, when its file is in the folder.
const LinkedProgram* FindProgram(std::string_view word) {
  const LinkedProgram* program = nullptr;
  FindProgramEntry(word, [&](const std::string& entry) {
    program = LinkedProgramNamed(entry);
    return program != nullptr;
  });
  return program;
}

// Puts the game's machine and working folder back however the program ends.
class ParentMachineKept {
 public:
  ParentMachineKept(const std::string& folderPath, Frontend& frontend)
      : parent_(std::exchange(Machine(), MachineRecord{})) {
    char* folder = getcwd(nullptr, 0);
    if (folder != nullptr) {
      workingFolder_ = folder;
      free(folder);
    }
    running = RunningProgram{folderPath, &frontend};
  }
  ParentMachineKept(const ParentMachineKept&) = delete;
  ParentMachineKept& operator=(const ParentMachineKept&) = delete;
  ~ParentMachineKept() {
    running.reset();
    try {
      CloseAllFiles();
    } catch (const HostError&) {
      // The program's own files: its failure to write them is its own.
    }
    Machine() = std::move(parent_);
    drive::Mount(parentDrive_);
    if (!workingFolder_.empty() && chdir(workingFolder_.c_str()) != 0) {
      // The folder was there when the program started; nothing removes it.
    }
  }

 private:
  MachineRecord parent_;
  std::filesystem::path parentDrive_ = drive::MountedFolder();
  std::string workingFolder_;
};

}  // namespace

bool StartProgram(std::string_view line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return false;
  const LinkedProgram* program = FindProgram(words.front());
  if (program == nullptr) return false;
  const std::string folderPath = LinuxFolderPath(Machine().currentFolder);
  Frontend& frontend = TheFrontend();
  ParentMachineKept kept(folderPath, frontend);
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
  if (!running) {
    why = "not started by the game (it runs on the game's screen and keyboard)";
    return false;
  }
  StartMachineOnScreen(MachineConfig{running->folderPath}, *running->frontend);
  return true;
}

void DetachFromParentMachine() {
  // The screen is the game's own: every change is already there.
  ScreenWasChanged();
}

}  // namespace velmor::machine
