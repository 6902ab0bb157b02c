#pragma once
// The window front end for a run without --headless, kept apart so that the
// rest of the program does not depend on SDL being built in.

#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "hosts/machine/machine.h"

namespace velmor {

// The window's front end on the drive folder `drive`, or nothing with `why`
// saying what is missing (no display, or a program built without the
// window). Throws std::runtime_error when the window or the recording
// cannot be made.
std::unique_ptr<machine::Frontend> OpenWindowFrontend(const Options& options,
                                                      const std::filesystem::path& drive,
                                                      std::string& why);

// The SIGINT or SIGTERM that ended a window run, 0 when none did.
int WindowStopSignal();

}  // namespace velmor
