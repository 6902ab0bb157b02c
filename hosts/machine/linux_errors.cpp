/*
 * Folds errno values into a smaller set of DOS errors, so that a full disk, a used-up quota and
 * the file-size limit all come out as DiskFull.
 */
#include "hosts/machine/linux_errors.h"

#include <errno.h>

namespace velmor::machine {

DosError DosErrorForErrno(int error) {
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
    // Takes EXDEV too, so a caller that wants another error for it must test errno before calling
    // RaiseErrno, as RemoveFileIfPresent does.
    default:
      return DosError::DeviceIoError;
  }
}

void RaiseErrno(int error) { RaiseError(DosErrorForErrno(error)); }

}  // namespace velmor::machine
