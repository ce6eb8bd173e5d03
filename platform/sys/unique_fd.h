/*
 * Owns one descriptor, -1 meaning none: reset closes it and takes another, release hands it out
 * unclosed, and deleted copying prevents two owners closing one.
 */
#pragma once
// A file descriptor that closes itself.

#include <unistd.h>

#include <utility>

namespace tamrix::platform {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace tamrix::platform
