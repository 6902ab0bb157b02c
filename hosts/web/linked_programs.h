#pragma once
// The programs the web page can start through RunCommand. A page cannot
// start a process, so each program's code is linked into the page and runs
// in place of the file of its name: when the current directory holds a
// file named like one of these (letter case ignored, ".exe" given or not),
// RunCommand runs the linked code, in that directory, on the same screen,
// keys and clock (program_start_web.cpp).

#include <span>
#include <string_view>

namespace velmor::web {

struct LinkedProgram {
  std::string_view fileName;  // as on drive C:, e.g. "battle.exe"
  int (*run)();               // the program's entry; its exit status
};

// The table, defined by the page (page/page_main.cpp).
std::span<const LinkedProgram> LinkedPrograms();

}  // namespace velmor::web
