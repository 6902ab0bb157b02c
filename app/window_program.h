#pragma once
// The window lives in a program of its own, velmor-window, beside velmor:
// velmor itself links no window library, so a headless run starts quickly
// and small, and a window run becomes velmor-window in the same process.

#include <string>

namespace velmor {

// Replaces this process by velmor-window with the same arguments. Returns
// only when that fails, with the reason.
std::string BecomeWindowProgram(char** argv);

}  // namespace velmor
