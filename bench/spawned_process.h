#pragma once
// The window benchmarks' children: a program started with its output thrown
// away, and a virtual X server on a display it picks itself.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace velmor::bench {

// Starts argv[0] (searched in PATH) with `environment` added; -1 when it
// cannot be started.
pid_t Start(std::vector<std::string> argv,
            const std::vector<std::pair<std::string, std::string>>& environment = {});

// Xvfb on a display it picks (`display` becomes ":N"), `screen` being
// "WIDTHxHEIGHT"; -1 when there is none to start.
pid_t StartXvfb(std::string& display, const std::string& screen);

// SIGTERM, then waits for it.
void Stop(pid_t pid);

}  // namespace velmor::bench
