#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace test {

// While it lives, a write past this many bytes of a file fails with EFBIG, as on a full
// host disk (root is not exempt); SIGXFSZ is held off meanwhile.
class HostFileLimit {
 public:
  explicit HostFileLimit(rlim_t bytes) : signal_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~HostFileLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, signal_);
  }
  HostFileLimit(const HostFileLimit&) = delete;
  HostFileLimit& operator=(const HostFileLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t signal_;
};

}  // namespace test
