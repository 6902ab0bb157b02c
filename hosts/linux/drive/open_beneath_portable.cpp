// Where the platform has no openat2 (the web page's file system), the drive
// opens every name part by part (open_beneath.cpp).

#include <errno.h>

#include "hosts/linux/drive/open_beneath.h"

namespace velmor::linux_drive {

int OpenBeneathByKernel(int, const std::string&, int) {
  errno = ENOSYS;
  return -1;
}

}  // namespace velmor::linux_drive
