// The folder lock on posix: an open file description lock (F_OFD_SETLK) on the
// lock file, opened through the folder's own descriptor, so that the lock, its
// file and the leftovers are found in the folder also once it has been renamed.
// The lock goes with the open file: a killed process holds nothing. The file is
// removed while still locked when the run lets go; a taker that opened it just
// before finds, once it has the lock, that the name no longer leads to its
// file, and takes the lock anew.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/folder_lock_system.h"
#include "fs/unique_fd.h"

namespace orvex::fs {
namespace {

class PosixHold final : public FolderLock::State {
 public:
  PosixHold(UniqueFd folder, UniqueFd file) : folder_(std::move(folder)), file_(std::move(file)) {
    held = file_.valid();
  }
  ~PosixHold() override {
    if (file_.valid()) {
      // The folder's own name may have changed: its descriptor finds it.
      RemoveAsideLeftovers(FolderPath());
      // Removed while still locked; a name that cannot be removed leads to a
      // file that no one holds, which the next run takes as free.
      if (StillNamed(folder_.get(), file_.get())) (void)::unlinkat(folder_.get(), kFolderLockName, 0);
    }
  }

  std::string FolderPath() const { return "/proc/self/fd/" + std::to_string(folder_.get()); }

  // The lock file's name in the folder still leads to the open file.
  static bool StillNamed(int folder, int file) {
    struct stat named {
    }, open{};
    return ::fstatat(folder, kFolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
  }

 private:
  UniqueFd folder_;
  UniqueFd file_;  // closed before the folder: members go in reverse order
};

std::string ReadAll(int fd) {
  std::string content;
  char piece[512];
  for (off_t at = 0; content.size() < 4096;) {
    const ssize_t got = ::pread(fd, piece, sizeof piece, at);
    if (got <= 0) break;
    content.append(piece, static_cast<std::size_t>(got));
    at += got;
  }
  return content;
}

// The holder's lines; a holder that has just taken the lock may not have
// written them yet, so an empty file is read a few times more.
LockHolder HolderOf(int fd) {
  for (int attempt = 0;; ++attempt) {
    const std::string content = ReadAll(fd);
    if (!content.empty() || attempt == 10) return ParseLockHolder(content);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

enum class Unwritable { Held, Free, Unknown };

// The lock file that this user may read but not write: whether a run holds it.
Unwritable LockOfUnwritable(int dir, LockHolder* holder) {
  const UniqueFd fd(::openat(dir, kFolderLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return Unwritable::Unknown;
  struct flock asked {};
  asked.l_type = F_RDLCK;
  asked.l_whence = SEEK_SET;
  Unwritable state = Unwritable::Unknown;
  if (::fcntl(fd.get(), F_OFD_GETLK, &asked) == 0)
    state = asked.l_type == F_UNLCK ? Unwritable::Free : Unwritable::Held;
  if (state == Unwritable::Held && holder != nullptr) *holder = HolderOf(fd.get());
  return state;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

LockHolder ThisRun() {
  LockHolder run;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) run.computer = host;
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr) run.user = user->pw_name;
  if (run.user.empty()) run.user = std::to_string(::geteuid());
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
  if (length > 0) run.program = FileNameOf(std::string(self, static_cast<std::size_t>(length)));
  run.program += " (" + std::to_string(::getpid()) + ")";
  run.since = static_cast<std::int64_t>(std::time(nullptr));
  return run;
}

std::shared_ptr<FolderLock::State> TakeFolderLock(const std::string& folder, LockHolder* holder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return std::make_shared<PosixHold>(UniqueFd(), UniqueFd());
  // Other runs' takes and lets go can move the name from one file to another
  // a few times; a name that keeps moving is not waited on for ever.
  for (int attempt = 0; attempt < 100; ++attempt) {
    UniqueFd fd(::openat(dir.get(), kFolderLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid() && errno == EACCES) {
      // Another user's file, not yet opened to all (it is, once its taker
      // holds it) or left so: its lock is asked about through a read.
      switch (LockOfUnwritable(dir.get(), holder)) {
        case Unwritable::Held: return nullptr;
        case Unwritable::Free:
          if (attempt < 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
          }
          // Left by a run that could not open it to all: out of the way.
          if (::unlinkat(dir.get(), kFolderLockName, 0) == 0) continue;
          break;
        case Unwritable::Unknown: break;
      }
    }
    // No file can be made here (a folder without write permission, a read-only
    // file system): nor can any conversion write here, which says so itself.
    if (!fd.valid()) return std::make_shared<PosixHold>(std::move(dir), UniqueFd());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
      return std::make_shared<PosixHold>(std::move(dir), UniqueFd());
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_SETLK, &whole) != 0) {
      const int err = errno;
      if (err == EAGAIN || err == EACCES) {
        if (holder != nullptr) *holder = HolderOf(fd.get());
        return nullptr;
      }
      // A file system without locks (NFS mounted without them): none to be had.
      if (err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS)
        return std::make_shared<PosixHold>(std::move(dir), UniqueFd());
      // The file went while it was opened (ESTALE: removed on the server by
      // the run that let go), or the call was interrupted: tried anew.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // Let go by the run before, and removed: the name has a new file.
    if (!PosixHold::StillNamed(dir.get(), fd.get())) continue;
    // Any user who may write into the folder may take its lock after this
    // run; where the mode cannot be changed (another file system's rules),
    // the next run of another user asks about the lock through a read.
    (void)::fchmod(fd.get(), 0666);
    // The holder's lines only name this run in a "folder in use" message: a
    // lock file that cannot take them still holds the lock.
    const std::string content = LockHolderContent(ThisRun());
    if (::ftruncate(fd.get(), 0) == 0) (void)!::pwrite(fd.get(), content.data(), content.size(), 0);
    auto hold = std::make_shared<PosixHold>(std::move(dir), std::move(fd));
    RemoveAsideLeftovers(hold->FolderPath());
    return hold;
  }
  return nullptr;
}

}  // namespace orvex::fs
