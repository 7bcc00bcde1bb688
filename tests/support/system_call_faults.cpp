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
#include <csignal>
#include <cstdarg>
#include <utility>

namespace orvex::testing {

// Stands between the test program and the C library, so that a test can make a file-system call
// fail, be interrupted or be the last thing before a kill. A call that counts towards the kill
// passes KillPoint first. Renames, links and opens may then meet another program's file (Squat,
// LinkWhenArmed), and after that comes an armed error or the real call. What is armed lives in the
// one object returned here, and one-shot faults are used up as calls meet them. A forked child has
// its own copy, so arming there leaves the parent unaffected.
SystemCallFaults& Faults() {
  // Built on first use, so a call made while other files' static objects are still being
  // constructed finds it ready.
  static SystemCallFaults faults;
  return faults;
}

namespace {

// `Function` is the plain function type. The cast checks nothing, so the type written at each use
// must match the named call's real signature.
template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

// Spends one unit of a counter: from 2 it gives true, true, then false. Zero or less is left as it
// is.
bool TakeOne(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

// Another program creates a file under `path`, unless something is there already.
void Squat(int dirfd, const char* path) {
  // O_EXCL makes this fail when the name exists, so an entry already there is never overwritten.
  const int fd = ::openat(dirfd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string& text = Faults().squatterText;
  // The library's write, so that the squatter's text neither counts towards the kill nor gets
  // interrupted.
  static auto* const realWrite = Next<ssize_t(int, const void*, size_t)>("write");
  realWrite(fd, text.data(), text.size());
  ::close(fd);
}

// Kills the process when the armed number of calls has passed.
void KillPoint() {
  int& left = Faults().callsBeforeKill;
  if (left < 0) return;
  // With 2 armed, two calls pass (2 to 1, 1 to 0) and the third is killed before its real call is
  // made. SIGKILL cannot be caught, so no destructor tidies up.
  if (left-- == 0) ::raise(SIGKILL);
}

// Another program links `linkTarget` under `path` when it is the armed name.
void LinkWhenArmed(const char* path) {
  if (Faults().linkedOnOpen.empty() || Faults().linkedOnOpen != path) return;
  // Emptied first, so the link is made once; tests also read the empty name as proof that it
  // happened.
  Faults().linkedOnOpen.clear();
  static auto* const realUnlink = Next<int(const char*)>("unlink");
  static auto* const realLink = Next<int(const char*, const char*)>("link");
  // link refuses an existing name, so whatever stands there must go first. A failure because
  // nothing was there does not matter.
  realUnlink(path);
  realLink(Faults().linkTarget.c_str(), path);
}

// The rename faults of a call that gives `newpath` a name: a squatter first,
// then an armed failure (after the call all the same where so armed). Gives
// true when the call is answered with the failure.
template <class Call>
bool RenameFault(int newdirfd, const char* newpath, Call call) {
  KillPoint();
  LinkWhenArmed(newpath);
  if (TakeOne(Faults().squattedRenames)) Squat(newdirfd, newpath);
  // With 2 armed, two renames pass and the third fails. The counter falls only while a failure is
  // armed.
  if (Faults().failedRenameErrno != 0 && TakeOne(Faults().renamesBeforeFailure)) return false;
  if (const int error = std::exchange(Faults().failedRenameErrno, 0); error != 0) {
    // The real rename may change errno itself, so the armed code is set after it.
    if (Faults().renameHappensAnyway) call();
    errno = error;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace orvex::testing

using orvex::testing::Faults;
using orvex::testing::KillPoint;
using orvex::testing::Next;
using orvex::testing::RenameFault;
using orvex::testing::TakeOne;

extern "C" {

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) noexcept {
  static auto* const real = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (RenameFault(newdirfd, newpath, [&] { real(olddirfd, oldpath, newdirfd, newpath, flags); })) return -1;
  // Tested after RenameFault, so a call refused here has already counted towards the kill and may
  // have used up a squatter.
  if (((flags & RENAME_NOREPLACE) != 0 && Faults().noReplaceUnsupported) ||
      ((flags & RENAME_EXCHANGE) != 0 && Faults().noExchange)) {
    errno = EINVAL;
    return -1;
  }
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int rename(const char* oldpath, const char* newpath) noexcept {
  static auto* const real = Next<int(const char*, const char*)>("rename");
  if (RenameFault(AT_FDCWD, newpath, [&] { real(oldpath, newpath); })) return -1;
  return real(oldpath, newpath);
}

int link(const char* oldpath, const char* newpath) noexcept {
  static auto* const real = Next<int(const char*, const char*)>("link");
  KillPoint();
  // Links and renames draw on the same counter, so a squatter meets whichever comes first.
  if (TakeOne(Faults().squattedRenames)) orvex::testing::Squat(AT_FDCWD, newpath);
  if (Faults().noHardLinks) {
    errno = EPERM;
    return -1;
  }
  return real(oldpath, newpath);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) noexcept {
  static auto* const real = Next<int(int, const char*, int, const char*, int)>("linkat");
  KillPoint();
  if (newdirfd == AT_FDCWD) orvex::testing::LinkWhenArmed(newpath);
  if (TakeOne(Faults().squattedRenames)) orvex::testing::Squat(newdirfd, newpath);
  if (Faults().noHardLinks) {
    errno = EPERM;
    return -1;
  }
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

// Has no fault of its own and only counts towards the kill, like unlink, close, fdatasync, syncfs,
// sync_file_range, fchmod and fchown below.
int fsync(int fd) {
  static auto* const real = Next<int(int)>("fsync");
  KillPoint();
  return real(fd);
}

int unlink(const char* path) noexcept {
  static auto* const real = Next<int(const char*)>("unlink");
  KillPoint();
  return real(path);
}

int close(int fd) {
  static auto* const real = Next<int(int)>("close");
  KillPoint();
  return real(fd);
}

int fdatasync(int fd) {
  static auto* const real = Next<int(int)>("fdatasync");
  KillPoint();
  return real(fd);
}

int syncfs(int fd) noexcept {
  static auto* const real = Next<int(int)>("syncfs");
  KillPoint();
  return real(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t nbytes, unsigned int flags) {
  static auto* const real = Next<int(int, off64_t, off64_t, unsigned int)>("sync_file_range");
  KillPoint();
  return real(fd, offset, nbytes, flags);
}

int fchmod(int fd, mode_t mode) noexcept {
  static auto* const real = Next<int(int, mode_t)>("fchmod");
  KillPoint();
  return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
  static auto* const real = Next<int(int, uid_t, gid_t)>("fchown");
  KillPoint();
  return real(fd, owner, group);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static auto* const real = Next<ssize_t(int, void*, size_t)>("read");
  // The size is compared first, so reads of other sizes do not spend the counter. Nothing has been
  // read when EINTR is returned, so the caller can repeat the same call.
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

// Goes through pread above, so one call spends at most one interruption.
ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) { return pread(fd, buffer, count, offset); }

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  static auto* const real = Next<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  KillPoint();
  // A missing copy_file_range lasts until disarmed and leaves interruptedCopies unspent, because
  // the second test is then skipped.
  if (Faults().copyRangeUnsupported || TakeOne(Faults().interruptedCopies)) {
    errno = Faults().copyRangeUnsupported ? ENOSYS : EINTR;
    return -1;
  }
  return real(in, inOffset, out, outOffset, count, flags);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto* const real = Next<ssize_t(int, const void*, size_t)>("write");
  // Counted before the interruption, so an interrupted write and its repeat are two calls towards
  // the kill.
  KillPoint();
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
  KillPoint();
  orvex::testing::LinkWhenArmed(path);
  // The mode is passed even when none was given; the real open ignores it unless the flags create
  // a file.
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
  // Variable arguments cannot be handed on as they are, hence the mode read above. Going through
  // open counts the call once.
  return open(path, flags, mode);
}

int mkdir(const char* path, mode_t mode) noexcept {
  static auto* const real = Next<int(const char*, mode_t)>("mkdir");
  if (!Faults().refusedFolder.empty() && Faults().refusedFolder == path) {
    // Clearing the name lets the next attempt through; without `refusedOnce` the path stays
    // refused until disarmed.
    if (Faults().refusedOnce) Faults().refusedFolder.clear();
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
  // With 3 armed, three calls pass and the fourth gives null with EIO; errno is what tells this
  // from the folder's end. Back at -1, later readings run whole. The entries "." and ".." count
  // too.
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
