#pragma once
// The window front end for a run without --headless, kept apart so that the
// rest of the program does not depend on SDL being built in.

#include <memory>
#include <string>

#include "app/options.h"
#include "hosts/machine/machine.h"

namespace velmor {

// The window's front end, or nothing with `why` saying what is missing (no
// display, or a program built without the window).
std::unique_ptr<machine::Frontend> OpenWindowFrontend(const Options& options, std::string& why);

}  // namespace velmor
