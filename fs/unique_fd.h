// The one owner of a descriptor in the posix backends: closed when it goes out
// of scope, given up by Release(), closed early by Close() where the close's
// result matters.
#pragma once

#include <unistd.h>

#include <utility>

namespace orvex::fs {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  // Gives the descriptor to the caller, who closes it.
  int Release() noexcept { return std::exchange(fd_, -1); }
  // Closes now: 0, or -1 with errno, so that a failed close can be reported
  // (EBADF for one that owned nothing).
  int Close() noexcept { return ::close(Release()); }

 private:
  // The close's result is not asked for here: what goes out of scope was only
  // read or looked at, or its caller has flushed it or closed it with Close()
  // where a lost write must be told.
  void Reset() noexcept {
    if (valid()) ::close(Release());
  }
  int fd_ = -1;
};

}  // namespace orvex::fs
