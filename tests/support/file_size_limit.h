#pragma once
// A file-size limit on this test process for as long as the object lives
// (the shell's ulimit -f), with SIGXFSZ ignored so that a write past it
// fails instead of ending the process; both are put back afterwards, even
// when the test fails on the way.

#include <sys/resource.h>

#include <csignal>

namespace velmor::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (getrlimit(RLIMIT_FSIZE, &oldLimit_) != 0) return;
    rlimit limit = oldLimit_;
    limit.rlim_cur = bytes;
    inForce_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (inForce_) setrlimit(RLIMIT_FSIZE, &oldLimit_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool InForce() const { return inForce_; }

 private:
  rlimit oldLimit_{};
  void (*oldHandler_)(int);
  bool inForce_ = false;
};

}  // namespace velmor::test
