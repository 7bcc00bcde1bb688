// The one owner of a kernel handle in the Windows backends (a file, a mutex):
// closed when it goes out of scope, given up by Release(), closed early by
// Close() where the close's result matters. Both of the system's "no handle"
// values (INVALID_HANDLE_VALUE from CreateFile, null from CreateMutex) own
// nothing. A find handle is no kernel handle: EntrySearch ends it with FindClose.
#pragma once

#include "fs/windows_api.h"

#include <utility>

namespace orvex::fs {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  HANDLE get() const noexcept { return handle_; }
  bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Gives the handle to the caller, who closes it.
  HANDLE Release() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  // Closes now; false when the system reports that the close failed.
  bool Close() noexcept { return !valid() || ::CloseHandle(Release()) != 0; }

 private:
  // The close's result is not asked for here: what goes out of scope was only
  // read or looked at, or its caller has flushed it or closed it with Close()
  // where a lost write must be told.
  void Reset() noexcept {
    if (valid()) ::CloseHandle(Release());
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace orvex::fs
