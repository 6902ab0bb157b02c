// Linux 5.6 and later open a whole name beneath a folder in one call.

#include <errno.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "hosts/linux/drive/open_beneath.h"

namespace velmor::linux_drive {

int OpenBeneathByKernel(int rootFd, const std::string& relative, int flags) {
  // Asked once: an old kernel answers ENOSYS, a seccomp filter E2BIG or EPERM.
  static bool kernelHasIt = true;
  if (!kernelHasIt) {
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == E2BIG)) {
    kernelHasIt = false;
    errno = ENOSYS;
  }
  return static_cast<int>(fd);
}

}  // namespace velmor::linux_drive
