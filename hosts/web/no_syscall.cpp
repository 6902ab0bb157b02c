// syscall() for the web page: no system call is reachable by number there,
// so every one is "not implemented" (compat/include/linux/openat2.h).

#include <cerrno>

extern "C" long syscall(long, ...) {
  errno = ENOSYS;
  return -1;
}
