#pragma once
// The machine's one state record, shared by the files of hosts/machine and
// put back into its power-on state by StartMachine. Nothing outside
// hosts/machine includes this header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/host/host.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/program_service.h"

namespace velmor::machine {

struct OpenFileRecord {
  FileMode mode = FileMode::Input;
  // Input and Binary: the whole file, read when it was opened.
  // Output: everything written so far, put on the disk by CloseFile.
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;  // Input: the next byte to read
  // Output: where CloseFile puts the bytes.
  drive::WriteTarget target;
};

struct MachineRecord {
  Frontend* frontend = nullptr;

  // The current directory of drive C: as Linux names below the root.
  std::vector<std::string> currentFolder;

  // Slot n - 1 holds file number n; an empty slot is a free number.
  std::vector<std::optional<OpenFileRecord>> files;

  std::uint64_t randomState = 0;
  // The colour table's read index and component (DacRead). A program's own,
  // not the shared screen record's: only the program reading the table
  // steps it, and no snapshot is ever taken in the middle of a read.
  int dacReadIndex = 0;
  int dacReadComponent = 0;
  MachineStats stats;
  // The full DOS name of the last file an open did not find, for the error
  // report's front end ("C:\VELMOR\PORTAL.DAT").
  std::string missingFile;
};

MachineRecord& Machine();

// The screen record (SharedScreen, program_service.h) is the program
// service's: kept apart from MachineRecord so that StartMachine resets it
// rather than replacing it, and so that a program attached to its parent's
// machine can draw on the parent's shared copy instead.

// The power-on screen: default palette, write index 0, all pixels colour 0,
// cursor at row 1, column 1. Shared by StartMachine and SetGraphicsMode.
void ResetScreen();

}  // namespace velmor::machine
