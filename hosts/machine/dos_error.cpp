/*
 * Turns DOS error codes into their message text and raises them as HostError exceptions.
 */
#include "game/host/dos_error.h"

namespace velmor {

// The views point at string literals, so they stay valid for the whole run.
std::string_view ErrorText(DosError error) {
  switch (error) {
    case DosError::FileNotFound:
      return "File not found";
    case DosError::InputPastEnd:
      return "Input past end of file";
    case DosError::IllegalFunctionCall:
      return "Illegal function call";
    case DosError::BadFileName:
      return "Bad file name";
    case DosError::PathNotFound:
      return "Path not found";
    case DosError::BadFileMode:
      return "Bad file mode";
    case DosError::DiskFull:
      return "Disk full";
    case DosError::OutOfMemory:
      return "Out of memory";
    case DosError::SubscriptOutOfRange:
      return "Subscript out of range";
    case DosError::Overflow:
      return "Overflow";
    case DosError::PathFileAccessError:
      return "Path/File access error";
    case DosError::TooManyFiles:
      return "Too many files";
    case DosError::DeviceIoError:
      return "Device I/O error";
  }
  // Reached only by a value without a case above.
  return "Unknown error";
}

// Must not return: OpenRecord, for one, dereferences the file slot right after its check.
void RaiseError(DosError error) { throw HostError{error}; }

}  // namespace velmor
