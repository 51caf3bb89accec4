#pragma once
// A disk that fills up during a write, without a small file system of its own.

#include <sys/resource.h>

#include <csignal>

namespace velmoro::store::test_support {

/// Files bigger than `bytes` cannot be written while it lives: the write fails with EFBIG
/// part-way, as it does on a disk that fills up during the write.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_limit_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
        std::signal(SIGXFSZ, saved_handler_);
    }

  private:
    rlimit saved_limit_{};
    void (*saved_handler_)(int) = nullptr;
};

}  // namespace velmoro::store::test_support
