// The screen record on the web page. A program started through RunCommand
// runs in the same module (program_start_web.cpp), so the one record in
// this process's memory is already shared: no memory file is needed.

#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

ScreenState screen;

}  // namespace

ScreenState& SharedScreen() { return screen; }

bool AdoptParentScreen(int) { return false; }

}  // namespace velmor::machine
