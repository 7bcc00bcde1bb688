// posix backend of the file-system layer, with the Windows semantics of fs.h.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "convert/fs.h"
#include "convert/io_error.h"

namespace orvex::fs {
namespace {

using convert::IoError;

// "data/A.DAT" gives "data", "/A.DAT" gives "/" rather than an empty string, and a bare "A.DAT"
// gives the current folder.
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The one table from errno to the Windows error codes that users' texts come from.
// `path` tells a missing file (2) from a missing folder on the way (3).
int WindowsCode(int err, const std::string& path) {
  switch (err) {
    // FolderExists may overwrite errno, which does no harm as err is a copy. For "data/A.DAT" the
    // code is 2 when "data" is a folder, else 3.
    case ENOENT: return FolderExists(ParentOf(path)) ? 2 : 3;  // FILE_NOT_FOUND, PATH_NOT_FOUND
    case ENOTDIR: return 3;                                   // PATH_NOT_FOUND
    case EMFILE:
    case ENFILE: return 4;                                    // TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;                                    // ACCESS_DENIED
    case EBADF: return 6;                                     // INVALID_HANDLE
    case ENOMEM: return 8;                                    // NOT_ENOUGH_MEMORY
    case EXDEV: return 17;                                    // NOT_SAME_DEVICE
    case EBUSY:
    case ETXTBSY: return 32;                                  // SHARING_VIOLATION
    case EINVAL: return 87;                                   // INVALID_PARAMETER
    case ENOSPC:
    case EDQUOT: return 112;                                  // DISK_FULL
    case ENOTEMPTY: return 145;                               // DIR_NOT_EMPTY
    case EEXIST: return 183;                                  // ALREADY_EXISTS
    case ENAMETOOLONG: return 206;                            // FILENAME_EXCED_RANGE
    case EFBIG: return 223;                                   // FILE_TOO_LARGE
    case EIO: return 1117;                                    // IO_DEVICE
    case ELOOP: return 1921;                                  // CANT_RESOLVE_FILENAME
    default: return 31;                                       // GEN_FAILURE
  }
}

// Windows refuses to open a read-only file for writing, even for an administrator.
// Here a file with no write permission bit counts as read-only, and root is refused
// the same way.
bool MarkedReadOnly(const std::string& path) {
  struct stat st {};
  // 0222 covers the write bits of owner, group and others: 0444 leaves 0 and is read-only, 0644
  // leaves 0200 and is not. A missing file is not marked, so it can still be created.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

// The mark is tested before open, so O_TRUNC cannot empty a read-only file first. The mode counts
// only with O_CREAT, narrowed by the umask.
int OpenForWriting(const std::string& path, int flags, mode_t mode = 0666) {
  if (MarkedReadOnly(path)) throw IoError(convert::kErrorAccessDenied);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) throw IoError(WindowsCode(errno, path));
  return fd;
}

}  // namespace

bool PathFits(const std::string& path) {
  const auto slash = path.find_last_of(kSeparator);
  // For "data/A.DAT" this is 10 - 4 - 1 = 5 bytes.
  const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  // PATH_MAX counts the closing null, hence one less. Lengths are in bytes, so a name in UTF-8 may
  // reach the limit with fewer letters.
  return path.size() <= PATH_MAX - 1 && nameLength <= NAME_MAX;
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t EntrySize(const std::string& path) {
  struct stat st {};
  // -1 keeps an entry that cannot be reached apart from an empty file or a folder, which both give
  // 0.
  if (::stat(path.c_str(), &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Any entry that is not a folder counts, a pipe or device too; a link leading nowhere does not.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link leading nowhere still counts as holding its name.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string FullPath(const std::string& path) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  stdfs::path full = stdfs::path(path);
  if (full.is_relative()) full = stdfs::current_path(ec) / full;
  // ".." is resolved as text, without looking at links: "/a/link/../b" becomes "/a/b" wherever the
  // link leads.
  return full.lexically_normal().string();
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as one with no entries.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int Rename(const std::string& from, const std::string& to) {
  // The flag makes the test for a taken name and the rename one step, so no other program can slip
  // in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return WindowsCode(errno, to);
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return WindowsCode(errno, to);
  // Until this unlink both names lead to the file, so its content is never without a name.
  if (::unlink(from.c_str()) != 0) {
    // The code is taken before the second unlink, which may change errno.
    const int code = WindowsCode(errno, from);
    ::unlink(to.c_str());
    return code;
  }
  return 0;
}

int RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : WindowsCode(errno, path);
}

int CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : WindowsCode(errno, path);
}

int CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return WindowsCode(errno, from);
  struct stat st {};
  // Opening a folder for reading succeeds on Linux, so it has to be refused here.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return convert::kErrorAccessDenied;
  }
  // This must come before the target is opened: O_TRUNC would empty the source if both are one
  // file. A missing target has no identity and never equals it.
  if (IdentityOf(to) == FileId{st.st_dev, st.st_ino}) {
    ::close(in);
    return convert::kErrorSharingViolation;
  }
  int code = 0;
  try {
    // The mask keeps the permission bits and drops the file type. OpenForWriting throws, and the
    // catch turns that into a code so that the source is still closed.
    const int out = OpenForWriting(to, O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 07777);
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got < 0) { code = WindowsCode(errno, from); break; }
      if (got == 0) break;
      ssize_t done = 0;
      // A write may store only part: after 40000 of 65536 bytes the next one starts at 40000 with
      // 25536 left.
      while (done < got) {
        const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
        if (put < 0) { code = WindowsCode(errno, to); break; }
        done += put;
      }
      // The break above leaves only the inner loop; this one ends the copy.
      if (code != 0) break;
    }
    if (code == 0) {
      // The times are set after the last write, since each write would renew the modification
      // time.
      const timespec times[2] = {st.st_atim, st.st_mtim};
      ::futimens(out, times);
    }
    // Some file systems report a failed write only at close; an earlier error keeps its code.
    if (::close(out) != 0 && code == 0) code = WindowsCode(errno, to);
  } catch (const IoError& e) {
    code = e.code();
  }
  ::close(in);
  return code;
}

std::optional<FileId> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Inode numbers are unique only within one device, so both are needed.
  return FileId{st.st_dev, st.st_ino};
}

bool SameEntry(const std::string& a, const std::string& b) {
  const auto idA = IdentityOf(a);
  // Without the test of idA, two missing paths would compare equal.
  return idA && idA == IdentityOf(b);
}

// RecordFile

RecordFile RecordFile::OpenExisting(const std::string& path) {
  return RecordFile(OpenForWriting(path, O_RDWR));
}

RecordFile RecordFile::CreateAlways(const std::string& path) {
  // An existing file is emptied but keeps its inode and permissions.
  return RecordFile(OpenForWriting(path, O_RDWR | O_CREAT | O_TRUNC));
}

RecordFile::RecordFile(RecordFile&& other) noexcept : handle_(other.handle_) {
  // The moved-from object must let go, or its destructor would close the descriptor in use here.
  other.handle_ = kClosed;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Moving onto itself would otherwise close the handle it is to keep.
  if (this != &other) {
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

std::int64_t RecordFile::Position() const {
  const off_t position = ::lseek(static_cast<int>(handle_), 0, SEEK_CUR);
  // No path is known for an open handle, so WindowsCode gets an empty one here and in the calls
  // below.
  if (position < 0) throw IoError(WindowsCode(errno, {}));
  return position;
}

std::int64_t RecordFile::Size() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw IoError(WindowsCode(errno, {}));
  return st.st_size;
}

FileId RecordFile::Identity() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw IoError(WindowsCode(errno, {}));
  return FileId{st.st_dev, st.st_ino};
}

void RecordFile::ReadRecord(std::span<std::uint8_t> record) {
  const ssize_t got = ::read(static_cast<int>(handle_), record.data(), record.size());
  if (got < 0) throw IoError(WindowsCode(errno, {}));
  // With 40 bytes left of a 128-byte record this throws, and the position has already moved on by
  // those 40.
  if (static_cast<std::size_t>(got) != record.size()) throw IoError(convert::kErrorReadBeyondEnd);
}

void RecordFile::WriteRecord(std::span<const std::uint8_t> record) {
  const ssize_t put = ::write(static_cast<int>(handle_), record.data(), record.size());
  if (put < 0) throw IoError(WindowsCode(errno, {}));
  // The part that was stored stays in the file.
  if (static_cast<std::size_t>(put) != record.size()) throw IoError(convert::kErrorDiskFull);
}

void RecordFile::Close() {
  const int fd = static_cast<int>(handle_);
  // The handle is given up before close, so that a throw below does not make the destructor close
  // the same number again, which may by then belong to another file.
  handle_ = kClosed;
  if (::close(fd) != 0) throw IoError(WindowsCode(errno, {}));
}

}  // namespace orvex::fs
