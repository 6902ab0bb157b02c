#pragma once
// How a failed host call (an errno value) shows up to the game. Inline, so
// that the machine and the drive beneath it share it without either
// linking the other.

#include <errno.h>

#include "game/host/dos_error.h"

namespace velmor::machine {

// The DOS error for a failed call on a file or folder that exists as far as
// the caller knows; ENOENT is "File not found" here, a missing folder is the
// caller's to report as "Path not found".
inline DosError DosErrorForErrno(int error) {
  switch (error) {
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
      return DosError::PathNotFound;
    case ENAMETOOLONG:
      return DosError::BadFileName;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ELOOP:
    case EBUSY:
      return DosError::PathFileAccessError;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::DiskFull;
    case ENOMEM:
      return DosError::OutOfMemory;
    default:
      return DosError::DeviceIoError;
  }
}

[[noreturn]] inline void RaiseErrno(int error) { throw HostError{DosErrorForErrno(error)}; }

}  // namespace velmor::machine
