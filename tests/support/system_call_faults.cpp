// The interposed system calls of system_call_faults.h. Each finds the C
// library's own call with dlsym(RTLD_NEXT) and passes every unarmed call to it.
#include "tests/support/system_call_faults.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <utility>

namespace orvex::testing {

SystemCallFaults& Faults() {
  static SystemCallFaults faults;
  return faults;
}

namespace {

template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

bool TakeOne(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

// Another program creates a file under `path`, unless something is there already.
void Squat(int dirfd, const char* path) {
  const int fd = ::openat(dirfd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string& text = Faults().squatterText;
  static auto* const realWrite = Next<ssize_t(int, const void*, size_t)>("write");
  realWrite(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace
}  // namespace orvex::testing

using orvex::testing::Faults;
using orvex::testing::Next;
using orvex::testing::TakeOne;

extern "C" {

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) noexcept {
  static auto* const real = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (TakeOne(Faults().squattedRenames)) orvex::testing::Squat(newdirfd, newpath);
  if (const int error = std::exchange(Faults().failedRenameErrno, 0); error != 0) {
    if (Faults().renameHappensAnyway) real(olddirfd, oldpath, newdirfd, newpath, flags);
    errno = error;
    return -1;
  }
  if ((flags & RENAME_NOREPLACE) != 0 && Faults().noReplaceUnsupported) {
    errno = EINVAL;
    return -1;
  }
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static auto* const real = Next<ssize_t(int, void*, size_t)>("read");
  if (count == Faults().interruptedSize && TakeOne(Faults().interruptedReads)) {
    errno = EINTR;
    return -1;
  }
  return real(fd, buffer, count);
}

// pread and pread64 are one call under two names where the offset is 64 bits.
static_assert(sizeof(off_t) == sizeof(off64_t));
ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static auto* const real = Next<ssize_t(int, void*, size_t, off_t)>("pread");
  if (count == Faults().interruptedSize && TakeOne(Faults().interruptedReads)) {
    errno = EINTR;
    return -1;
  }
  return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) { return pread(fd, buffer, count, offset); }

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  static auto* const real = Next<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  if (Faults().copyRangeUnsupported || TakeOne(Faults().interruptedCopies)) {
    errno = Faults().copyRangeUnsupported ? ENOSYS : EINTR;
    return -1;
  }
  return real(in, inOffset, out, outOffset, count, flags);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto* const real = Next<ssize_t(int, const void*, size_t)>("write");
  if (count == Faults().interruptedSize && TakeOne(Faults().interruptedWrites)) {
    errno = EINTR;
    return -1;
  }
  return real(fd, buffer, count);
}

// open and open64 are one call under two names where offsets are 64 bits.
int open(const char* path, int flags, ...) {
  static auto* const real = Next<int(const char*, int, ...)>("open");
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (!Faults().linkedOnOpen.empty() && Faults().linkedOnOpen == path) {
    Faults().linkedOnOpen.clear();
    ::unlink(path);
    ::link(Faults().linkTarget.c_str(), path);
  }
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return open(path, flags, mode);
}

int mkdir(const char* path, mode_t mode) noexcept {
  static auto* const real = Next<int(const char*, mode_t)>("mkdir");
  if (!Faults().refusedFolder.empty() && Faults().refusedFolder == path) {
    errno = EACCES;
    return -1;
  }
  return real(path, mode);
}

// readdir and readdir64 are one call under two names where offsets are 64 bits.
static_assert(sizeof(dirent) == sizeof(dirent64));
dirent* readdir(DIR* dir) {
  static auto* const real = Next<dirent*(DIR*)>("readdir");
  int& left = Faults().readdirFailsAfter;
  if (left == 0) {
    left = -1;
    errno = EIO;
    return nullptr;
  }
  if (left > 0) --left;
  return real(dir);
}

dirent64* readdir64(DIR* dir) { return reinterpret_cast<dirent64*>(readdir(dir)); }

}  // extern "C"
