#pragma once
// Opening a name beneath a held folder without leaving it. Internal to the
// drive.

#include <string>

#include "hosts/linux/drive/drive_root.h"

namespace velmor::linux_drive {

// Opens `names` beneath the folder held on `rootFd`, one name at a time with
// O_NOFOLLOW: a link met on the way is read and followed by hand, and only
// where it stays beneath the folder (an absolute link counts when it points
// into `rootPath`). -1 with errno set: EXDEV for a name that would leave,
// ELOOP after too many links, else what the failing call said.
int OpenBeneath(int rootFd, const std::string& rootPath, Names names, int flags);

// The kernel's own form of the same (Linux's openat2 with RESOLVE_BENEATH),
// one call for the whole name; it refuses absolute links with EXDEV, for
// OpenBeneath to look at. -1 with ENOSYS where the kernel or the platform
// has none.
int OpenBeneathByKernel(int rootFd, const std::string& relative, int flags);

}  // namespace velmor::linux_drive
