#pragma once
// The failures the host reports. The game never catches them: raising one
// ends the program with the host's error report ("File not found", ...).

#include <string_view>

namespace velmor {

enum class DosError {
  FileNotFound,
  InputPastEnd,
  IllegalFunctionCall,
  BadFileName,
  PathNotFound,
  BadFileMode,
  DiskFull,
  OutOfMemory,
  SubscriptOutOfRange,
  Overflow,
  PathFileAccessError,
  TooManyFiles,
  DeviceIoError,
};

// The text the error report shows, exactly as DOS programs printed it.
std::string_view ErrorText(DosError error);

// Thrown by RaiseError; caught only by the program's outermost frame, which
// shows the report.
struct HostError {
  DosError error;
};

// Thrown by EndProgram; unwinds to the program's outermost frame.
struct ProgramEnded {};

[[noreturn]] void RaiseError(DosError error);

}  // namespace velmor
