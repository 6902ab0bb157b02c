#pragma once
// SIGINT and SIGTERM while the window is open. SDL's own handlers turn them
// into a quit event, which wakes a key wait at once and ends the run like a
// closed window; this notes which signal it was, so that the program can
// end with the status a stopped run is expected to give (128 + the signal).

namespace velmor::sdl {

// Installed in front of SDL's handlers (which must already be in place) for
// as long as the object lives. One at a time.
class StopSignalWatch {
 public:
  StopSignalWatch();
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;
};

// The first SIGINT or SIGTERM received while a watch was in place; 0 if none.
int StopSignalReceived();

}  // namespace velmor::sdl
