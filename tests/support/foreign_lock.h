// A folder's lock held as another run holds it, on this computer or another:
// the lock file opened and locked by the system's own calls, apart from this
// process's FolderLock, with the holder's lines of that run in it.
#pragma once

#include <string>

#include "fs/file_layer.h"
#include "fs/folder_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvex::testing {

class ForeignLock {
 public:
  ForeignLock(const std::string& folder, const fs::LockHolder& holder) {
    const std::string path = fs::JoinPath(folder, fs::kFolderLockName);
    const std::string content = fs::LockHolderContent(holder);
#ifdef _WIN32
    handle_ = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD put = 0;
    held_ = handle_ != INVALID_HANDLE_VALUE &&
            ::WriteFile(handle_, content.data(), static_cast<DWORD>(content.size()), &put, nullptr);
#else
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0 &&
            ::pwrite(fd_, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
    path_ = path;
#endif
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  ~ForeignLock() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
#else
    if (fd_ >= 0) {
      ::unlink(path_.c_str());
      ::close(fd_);
    }
#endif
  }
  bool Held() const { return held_; }

 private:
  bool held_ = false;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
  std::string path_;
#endif
};

// Another computer's run, as its lock file names it.
inline fs::LockHolder OtherComputersRun() { return {"BIURO-2", "jan", "orvex-workbench.exe (4711)", 1798761600}; }

}  // namespace orvex::testing
