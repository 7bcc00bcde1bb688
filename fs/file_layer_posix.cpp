// posix backend of the file-system layer, with the Windows semantics of fs.h.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "fs/aside_group.h"
#include "fs/file_layer.h"
#include "fs/file_time.h"
#include "fs/io_error.h"
#include "fs/posix_codes.h"
#include "fs/unique_fd.h"
#include "fs/written_aside.h"

namespace orvex::fs {
namespace {

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The one table from errno to the Windows error codes that users' texts come from.
// `path` tells a missing file (2) from a missing folder on the way (3).
int WindowsCode(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return FolderExists(ParentOf(path)) ? 2 : 3;  // FILE_NOT_FOUND, PATH_NOT_FOUND
    case ENOTDIR: return 3;                                    // PATH_NOT_FOUND
    case EMFILE:
    case ENFILE: return 4;  // TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;  // ACCESS_DENIED
    case EBADF: return 6;   // INVALID_HANDLE
    case ENOMEM: return 8;  // NOT_ENOUGH_MEMORY
    case EXDEV: return 17;  // NOT_SAME_DEVICE
    case EBUSY:
    case ETXTBSY: return 32;  // SHARING_VIOLATION
    case EAGAIN: return 33;   // LOCK_VIOLATION
    case ENXIO: return 55;    // DEV_NOT_EXIST
    case EINVAL: return 87;   // INVALID_PARAMETER
    case ENOSPC:
    case EDQUOT: return 112;        // DISK_FULL
    case ESPIPE: return 132;        // SEEK_ON_DEVICE
    case ENOTEMPTY: return 145;     // DIR_NOT_EMPTY
    case EEXIST: return 183;        // ALREADY_EXISTS
    case ENAMETOOLONG: return 206;  // FILENAME_EXCED_RANGE
    case EFBIG:
    case EOVERFLOW: return 223;  // FILE_TOO_LARGE
    case EIO: return 1117;       // IO_DEVICE
    case ELOOP: return 1921;     // CANT_RESOLVE_FILENAME
    default: return 31;          // GEN_FAILURE
  }
}

// The code of a failed rename, by the side that failed: a missing `from` is a
// missing file (2) or a missing folder on its way (3); otherwise the code
// belongs to `to`.
int RenameCode(int err, const std::string& from, const std::string& to) {
  if ((err == ENOENT || err == ENOTDIR) && !EntryExists(from)) return WindowsCode(err, from);
  return WindowsCode(err, to);
}

// Renames a folder where the file system cannot rename without replacing: an
// empty folder made at `to` first holds the name (making it fails when the name
// is taken), and the rename then replaces only that placeholder.
int RenameFolderThroughPlaceholder(const std::string& from, const std::string& to) {
  if (::mkdir(to.c_str(), 0700) != 0) return RenameCode(errno, from, to);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int code = RenameCode(errno, from, to);
    // The placeholder out of the way again; the rename's code is what is told.
    (void)::rmdir(to.c_str());
    return code;
  }
  return 0;
}

// Renames a file where the file system cannot rename without replacing: a hard
// link fails on a taken name; the old name goes only once the new one stands.
int RenameFileThroughLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return RenameCode(errno, from, to);
  if (::unlink(from.c_str()) != 0) {
    const int code = WindowsCode(errno, from);
    // The new name out of the way again; the old one still holds the file.
    (void)::unlink(to.c_str());
    return code;
  }
  return 0;
}

// Windows refuses to open a read-only file for writing, even for an administrator.
// Here a file with no write permission bit counts as read-only, and root is refused
// the same way.
bool MarkedReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0; }

bool MarkedReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && MarkedReadOnly(st);
}

// Runs a system call again for as long as a signal interrupts it before it did
// anything: an interruption is no failure of the file.
template <class Call>
auto Retried(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// A pipe, a socket or a device is not a file to convert: Windows answers 5 for
// what is not a disk file. Looked at before the open, so that no device is
// opened at all, and again on the open file, which was opened without waiting
// (O_NONBLOCK) in case the entry changed in between.
bool IsSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

int OpenRecordFileForReading(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && IsSpecial(st)) throw IoError(kErrorAccessDenied, path);
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) throw IoError(WindowsCode(errno, path), path);
  const int code = ::fstat(fd.get(), &st) != 0 ? WindowsCode(errno, path)
                   : S_ISREG(st.st_mode)       ? 0
                                               : kErrorAccessDenied;
  if (code != 0) throw IoError(code, path);
  // Reads and writes wait as usual again (no O_NONBLOCK).
  if (::fcntl(fd.get(), F_SETFL, 0) != 0) throw IoError(WindowsCode(errno, path), path);
  return fd.Release();
}

}  // namespace

int WindowsCodeOfErrno(int err) { return WindowsCode(err, {}); }

bool PathFits(const std::string& path) {
  const auto slash = path.find_last_of(kSeparator);
  const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  return path.size() <= PATH_MAX - 1 && nameLength <= NAME_MAX;
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t EntrySize(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return 0;  // a link that leads nowhere
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return !FolderExists(path);
  return !S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && IsSpecial(st);
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !FolderExists(path);
}

EntryLook LookAtEntry(const std::string& path) {
  EntryLook look;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return look;
  look.exists = true;
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(path.c_str(), &st) != 0) {
    look.link = true;  // leads nowhere
    look.size = 0;
    return look;
  }
  look.folder = S_ISDIR(st.st_mode);
  look.link = link && !look.folder;
  look.special = IsSpecial(st);
  look.size = look.folder ? 0 : static_cast<std::int64_t>(st.st_size);
  return look;
}

std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string real = resolved;
  ::free(resolved);
  return real;
}

namespace {

// An absolute path that lexical normalising leaves as it is: no doubled
// separator, no "." or ".." among its names.
bool IsNormalFullPath(std::string_view path) {
  if (path.empty() || path.front() != kSeparator) return false;
  if (path.find("//") != std::string_view::npos || path.find("/./") != std::string_view::npos ||
      path.find("/../") != std::string_view::npos)
    return false;
  return !path.ends_with("/.") && !path.ends_with("/..");
}

}  // namespace

std::string FullPath(const std::string& path) {
  namespace stdfs = std::filesystem;
  // A batch asks this of every file, several times: most paths are already full.
  if (IsNormalFullPath(path)) return path;
  std::error_code ec;
  stdfs::path full = stdfs::path(path);
  if (full.is_relative()) {
    const std::string folder = stdfs::current_path(ec).string();
    std::string joined = folder.empty() || folder.back() == kSeparator ? folder + path : folder + kSeparator + path;
    if (IsNormalFullPath(joined)) return joined;
    full = std::move(joined);
  }
  return full.lexically_normal().string();
}

void ForEachEntryName(const std::string& folder, const std::function<void(const std::string& name)>& each) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") each(name);
  }
  ::closedir(dir);
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  ForEachEntryName(folder, [&names](const std::string& name) { names.push_back(name); });
  return names;
}

namespace {

void CollectEntriesUnder(const std::string& folder, const std::string& relative, std::vector<std::string>& entries) {
  for (const std::string& name : EntryNames(folder)) {
    const std::string path = JoinPath(folder, name);
    const std::string entry = relative.empty() ? name : relative + kSeparator + name;
    entries.push_back(entry);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) CollectEntriesUnder(path, entry, entries);
  }
}

}  // namespace

std::vector<std::string> EntriesUnder(const std::string& folder) {
  std::vector<std::string> entries;
  std::string start = folder;
  while (start.size() > 1 && start.back() == kSeparator) start.pop_back();
  CollectEntriesUnder(start, {}, entries);
  return entries;
}

bool IsVolumeRoot(const std::string& folder) {
  struct stat st {
  }, parent{};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::stat((folder + kSeparator + "..").c_str(), &parent) != 0) return false;
  // The root's ".." is the root itself; a mount point's lies on another device.
  return st.st_dev != parent.st_dev || st.st_ino == parent.st_ino;
}

namespace {

// A directory entry by its status, links followed: none for a folder or a link
// to one; a link that leads nowhere has size 0 and its own time.
std::optional<FileEntry> EntryFromStatus(int dir, const std::string& name) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::fstatat(dir, name.c_str(), &target, 0) == 0) {
      st = target;
    } else {
      st.st_size = 0;
    }
  }
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  return FileEntry{name, static_cast<std::int64_t>(st.st_size),
                   SaturatedNanoseconds(st.st_mtim.tv_sec, 1'000'000'000, st.st_mtim.tv_nsec)};
}

// A letter's place in the alphabet of names: letter case ignored, the Polish
// letters right after their base letters (a, ą, b, c, ć, ...), every other
// character by its code after the letters; digits and punctuation before them.
std::uint32_t NameWeight(char32_t c) {
  if (c >= U'A' && c <= U'Z') c += 0x20;
  if (c >= U'a' && c <= U'z') return 0x1000 + (c - U'a') * 4;
  struct Polish {
    char32_t small, capital, base;
    std::uint32_t step;
  };
  static constexpr Polish kPolish[] = {
      {U'ą', U'Ą', U'a', 1}, {U'ć', U'Ć', U'c', 1}, {U'ę', U'Ę', U'e', 1}, {U'ł', U'Ł', U'l', 1}, {U'ń', U'Ń', U'n', 1},
      {U'ó', U'Ó', U'o', 1}, {U'ś', U'Ś', U's', 1}, {U'ź', U'Ź', U'z', 1}, {U'ż', U'Ż', U'z', 2},
  };
  for (const Polish& letter : kPolish)
    if (c == letter.small || c == letter.capital) return 0x1000 + (letter.base - U'a') * 4 + letter.step;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;  // other Latin-1 capitals
  return c < 0x1000 ? c : c + 0x10000;
}

// The code point at `at` of a UTF-8 name (moving `at` past it); a byte that
// starts no valid sequence stands for itself, after every character.
char32_t NextCharacter(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return 0x200000 + lead;
  }
  char32_t c = length == 1 ? char32_t{lead} : static_cast<char32_t>(lead & (0x7Fu >> length));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0x200000 + lead;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += length;
  return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::vector<FileEntry>> ListFiles(const std::string& folder, ListingFailure* failure) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (failure != nullptr) *failure = {WindowsCode(errno, folder), false};
    return std::nullopt;
  }
  std::vector<FileEntry> entries;
  // readdir tells its end from its failure only by errno (an NFS server gone, EIO).
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && entry->d_type != DT_DIR && !IsAsideName(name))
      if (auto file = EntryFromStatus(::dirfd(dir), name)) entries.push_back(std::move(*file));
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  if (error == 0) return entries;
  if (failure != nullptr) *failure = {WindowsCode(error, folder), true};
  return std::nullopt;
}

std::optional<FileEntry> FileEntryOf(const std::string& folder, const std::string& name) {
  if (!IsOneName(name) || IsAsideName(name)) return std::nullopt;
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return std::nullopt;
  return EntryFromStatus(dir.get(), name);
}

int CompareFileNames(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Numbers by value: leading zeros aside, the longer one is the greater.
      std::size_t endA = i, endB = j;
      while (endA < a.size() && IsDigit(a[endA])) ++endA;
      while (endB < b.size() && IsDigit(b[endB])) ++endB;
      std::size_t startA = i, startB = j;
      while (startA + 1 < endA && a[startA] == '0') ++startA;
      while (startB + 1 < endB && b[startB] == '0') ++startB;
      if (endA - startA != endB - startB) return endA - startA < endB - startB ? -1 : 1;
      const int digits = a.compare(startA, endA - startA, b, startB, endB - startB);
      if (digits != 0) return digits < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    const std::uint32_t wa = NameWeight(NextCharacter(a, i)), wb = NameWeight(NextCharacter(b, j));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

bool SameNameText(const std::string& a, const std::string& b) { return a == b; }

std::string NameKey(const std::string& name) { return name; }

int Rename(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return RenameCode(errno, from, to);
  // The file system cannot rename without replacing (NFS, many FUSE mounts).
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return RenameCode(errno, from, to);
  return S_ISDIR(st.st_mode) ? RenameFolderThroughPlaceholder(from, to) : RenameFileThroughLink(from, to);
}

int ReplaceName(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : RenameCode(errno, from, to);
}

int LinkName(const std::string& existing, const std::string& link) {
  return ::link(existing.c_str(), link.c_str()) == 0 ? 0 : RenameCode(errno, existing, link);
}

int NameUnnamed(const RecordFile& file, const std::string& name) {
  const std::string open = "/proc/self/fd/" + std::to_string(file.NativeHandle());
  if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return RenameCode(errno, open, name);
}

int LinkOpenFile(const RecordFile& file, const std::string& name, const std::string& link) {
  const std::string open = "/proc/self/fd/" + std::to_string(file.NativeHandle());
  struct stat st {};
  if (file.NativeHandle() < 0 || ::lstat(open.c_str(), &st) != 0) return LinkName(name, link);
  if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return RenameCode(errno, name, link);
}

// No rename by a descriptor here: by the name, checked by the caller.
int RenameOpenFile(const RecordFile&, const std::string& name, const std::string& to) { return Rename(name, to); }

int ReplaceFileRead(const std::string& from, const std::string& to, const FileId& read) {
  const bool exchanged = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
  const int error = errno;
  if (!exchanged && (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)) {
    if (IdentityOf(to) != read) return kErrorAlreadyExists;
    return ReplaceName(from, to);
  }
  // `from` now names what `to` held (also after an exchange reported as
  // failed that happened, a lost reply repeated): the file read, a second
  // name of it that goes (the original keeps its backup name); or another
  // program's file, which takes its name back over the result.
  struct stat st {};
  if (::lstat(from.c_str(), &st) == 0 && FileId{st.st_dev, st.st_ino} == read) {
    ::unlink(from.c_str());  // a failure leaves only a second name aside, removed as a leftover
    return 0;
  }
  if (!exchanged) return RenameCode(error, from, to);
  if (::rename(from.c_str(), to.c_str()) != 0) return RenameCode(errno, from, to);
  return kErrorAlreadyExists;
}

int SyncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return WindowsCode(errno, folder);
  if (Retried([&] { return ::fsync(fd.get()); }) == 0 || errno == EINVAL) return 0;
  return WindowsCode(errno, folder);
}

std::string LinkedPath(const std::string& path) {
  std::string now = path;
  // As many links as the system itself follows (40) before it gives up.
  for (int step = 0; step < 40; ++step) {
    struct stat st {};
    if (::lstat(now.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return now;
    std::vector<char> text(PATH_MAX);
    const ssize_t length = ::readlink(now.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return path;
    const std::string to(text.data(), static_cast<std::size_t>(length));
    now = to.front() == kSeparator ? to : JoinPath(ParentOf(now), to);
  }
  return path;
}

bool IsReadOnly(const std::string& path) { return MarkedReadOnly(path); }

std::optional<Permissions> PermissionsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Permissions{static_cast<std::uint32_t>(st.st_mode & 0777), static_cast<std::int64_t>(st.st_gid)};
}

std::optional<std::string> FinalPathOf(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  char* resolved = ::realpath(("/proc/self/fd/" + std::to_string(fd.get())).c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string final = resolved;
  ::free(resolved);
  return final;
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : WindowsCode(errno, path); }

int CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : WindowsCode(errno, path); }

namespace {

// The code of a failed open for a copy. ENXIO is what opening a socket, a pipe
// with no reader or a device with no driver gives: no file, so access denied.
int CopyOpenCode(int err, const std::string& path) {
  return err == ENXIO ? kErrorAccessDenied : WindowsCode(err, path);
}

// Writes all of `data`, or gives the code of the write that failed.
int WriteAll(int out, const char* data, std::size_t size, const std::string& to) {
  while (size > 0) {
    const ssize_t put = Retried([&] { return ::write(out, data, size); });
    if (put < 0) return WindowsCode(errno, to);
    if (put == 0) return kErrorDiskFull;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

// The content from `in` to `out`, both at their positions. The kernel copies it
// file to file where it can (no trip through this process's memory; file systems
// that share blocks share them), as `cp` does; where it cannot (another file
// system on older kernels, or a file whose size the kernel does not know, which
// it reports as empty), a read and write loop goes on from where it stopped.
// The kernel's pieces are small enough that `bytesDone` hears of the copy, and a
// stop takes, within a few milliseconds.
int CopyContent(int in, int out, const std::string& from, const std::string& to, const CopyProgress& bytesDone) {
  constexpr std::size_t kPiece = std::size_t{16} << 20;
  std::int64_t done = 0;
  const auto tell = [&](std::int64_t more) {
    done += more;
    if (bytesDone) bytesDone(done);
  };
  for (;;) {
    const ssize_t copied = Retried([&] { return ::copy_file_range(in, nullptr, out, nullptr, kPiece, 0); });
    if (copied > 0) {
      tell(copied);
      continue;
    }
    if (copied == 0 && done > 0) return 0;
    if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return WindowsCode(errno, to);
    break;
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = Retried([&] { return ::read(in, buffer.data(), buffer.size()); });
    if (got < 0) return WindowsCode(errno, from);
    if (got == 0) return 0;
    if (const int code = WriteAll(out, buffer.data(), static_cast<std::size_t>(got), to); code != 0) return code;
    tell(got);
  }
}

}  // namespace

int CopyFile(const std::string& from, const std::string& to, const CopyProgress& bytesDone, TargetName name) {
  // Opened without waiting, so that a pipe with no writer cannot hold the batch.
  const UniqueFd in(Retried([&] { return ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
  if (!in.valid()) return CopyOpenCode(errno, from);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return WindowsCode(errno, from);
  // Pipes, sockets and devices are no files to copy, and reading or writing one
  // could wait for ever: refused as Windows refuses what is not a file, as the
  // source and at the target.
  if (!S_ISREG(st.st_mode)) return kErrorAccessDenied;
  const bool free = name == TargetName::Free;
  if (!free) {
    if (IdentityOf(to) == FileId{st.st_dev, st.st_ino}) return kErrorSharingViolation;
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return kErrorAccessDenied;
    if (MarkedReadOnly(to)) return kErrorAccessDenied;
  }
  if (::fcntl(in.get(), F_SETFL, 0) != 0) return WindowsCode(errno, from);  // reads wait as usual again

  // Written aside and given the name whole; a link at the name is followed,
  // so the file it leads to is the one replaced.
  const std::string target = !free && IsLink(to) ? RealPath(to) : to;
  try {
    auto aside = std::make_unique<WrittenAside>(target, free);
    const int out = static_cast<int>(aside->file().NativeHandle());
    const auto written = [&](std::int64_t done) {
      aside->Written(done);
      if (bytesDone) bytesDone(done);
    };
    if (const int code = CopyContent(in.get(), out, from, to, written); code != 0) return code;
    // The source's times, as CopyFileA gives them. A file system that refuses
    // to store them (some shares) keeps the copy's own: the content is whole,
    // and a time is no reason to lose it.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    (void)::futimens(out, times);
    // An existing target's permissions, or for a new name the source's less
    // the umask, as `cp` gives them.
    if (const auto replaced = free ? std::nullopt : PermissionsOf(target))
      aside->file().TakePermissions(*replaced, true);
    else
      aside->file().TakePermissions({static_cast<std::uint32_t>(st.st_mode & 0777), -1}, false);
    WrittenAside::PutInPlace(std::move(aside), [free, target](WrittenAside& file) {
      if (free)
        file.Place(target);
      else
        file.Replace(target);
    });
  } catch (const IoError& error) {
    // A call on names gives its failure as a code (file_layer.h); a stop
    // thrown by `bytesDone` is no IoError and passes through.
    return error.code();
  }
  return 0;
}

std::optional<int> RenameRefusal(const std::string&) { return std::nullopt; }

std::optional<FileId> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<std::uint64_t> IndexOf(const std::string& path) {
  const auto identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  return identity->index;
}

// RecordFile

RecordFile RecordFile::OpenForReading(const std::string& path) { return RecordFile(OpenRecordFileForReading(path)); }

RecordFile RecordFile::OpenForReadingToRename(const std::string& path) { return OpenForReading(path); }

RecordFile RecordFile::CreateAside(const std::string& path) {
  const int fd = Retried([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
  if (fd < 0) throw IoError(WindowsCode(errno, path), path);
  // Held while this process has it open: a leftover is a file nobody holds.
  // Where no lock can be had (a file system without locks), the removal of
  // leftovers cannot take one either and leaves the file alone, so the file
  // is written unheld and nothing is lost.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  return RecordFile(fd);
}

std::optional<RecordFile> RecordFile::CreateUnnamed(const std::string& folder) {
  // Its name comes by a link of /proc/self/fd/N: without /proc, none.
  static const bool named = ::access("/proc/self/fd", X_OK) == 0;
  if (!named) return std::nullopt;
  const int fd =
      Retried([&] { return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd < 0) return std::nullopt;
  return RecordFile(fd);
}

namespace {

// The process's umask, read without changing it (changing it for a moment
// would race with other threads creating files); read once per batch, as
// the batch's files are many and the program never changes it meanwhile.
mode_t ReadUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

mode_t CurrentUmask() {
  const AsideGroup* group = AsideGroup::Current();
  if (group == nullptr) return ReadUmask();
  thread_local std::uint64_t readFor = 0;
  thread_local mode_t mask = 0;
  if (readFor != group->Number()) {
    mask = ReadUmask();
    readFor = group->Number();
  }
  return mask;
}

}  // namespace

Permissions RecordFile::FilePermissions() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw IoError(WindowsCode(errno, {}));
  return {static_cast<std::uint32_t>(st.st_mode & 0777), static_cast<std::int64_t>(st.st_gid)};
}

void RecordFile::TakePermissions(const Permissions& kept, bool exact) {
  const int fd = static_cast<int>(handle_);
  mode_t bits = static_cast<mode_t>(kept.bits & 0777);
  if (exact) {
    // The group where the system allows it (an owner in that group, or root);
    // elsewhere the file keeps the runner's, as any new file would.
    if (kept.group >= 0) (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(kept.group));
  } else {
    bits &= ~CurrentUmask();
  }
  if (::fchmod(fd, bits) != 0) throw IoError(WindowsCode(errno, {}));
}

void RecordFile::Flush() {
  if (Retried([&] { return ::fdatasync(static_cast<int>(handle_)); }) != 0) throw IoError(WindowsCode(errno, {}));
}

void RecordFile::WriteBack(std::int64_t settledFrom, std::int64_t from, std::int64_t length) {
  const int fd = static_cast<int>(handle_);
  // Only a head start: a failed write to the disk is told by the flush.
  if (from > settledFrom)
    (void)::sync_file_range(fd, settledFrom, from - settledFrom,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  (void)::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
}

std::vector<int> FlushTogether(const std::vector<RecordFile*>& files) {
  std::vector<int> codes(files.size(), 0);
  const auto flushOne = [&](std::size_t i) {
    try {
      files[i]->Flush();
    } catch (const IoError& error) {
      codes[i] = error.code();
    }
  };
  if (files.size() == 1) {
    flushOne(0);
    return codes;
  }
  // One syncfs per file system the files lie on: it writes out what is still
  // held of all of them and commits the journal once, where a flush per file
  // commits it once per file. Where it fails, each file is flushed on its own,
  // so that the failure is told for the file it belongs to.
  std::map<dev_t, std::vector<std::size_t>> byDevice;
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (::fstat(static_cast<int>(files[i]->NativeHandle()), &st) != 0) {
      codes[i] = WindowsCode(errno, {});
      continue;
    }
    byDevice[st.st_dev].push_back(i);
  }
  for (const auto& [device, members] : byDevice) {
    const int fd = static_cast<int>(files[members.front()]->NativeHandle());
    if (Retried([&] { return ::syncfs(fd); }) == 0) continue;
    for (const std::size_t i : members) flushOne(i);
  }
  return codes;
}

void RemoveAsideLeftovers(const std::string& folder) {
  // Only the leftovers' names are kept (the folder may hold 20,000 files),
  // and they are removed once the folder is read.
  std::vector<std::string> leftovers;
  ForEachEntryName(folder, [&leftovers](const std::string& name) {
    if (IsWrittenAsideName(name)) leftovers.push_back(name);
  });
  for (const std::string& name : leftovers) {
    const std::string path = folder + kSeparator + name;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // Another run still writing it holds it; a kill left it held by no one.
    // One that cannot be removed now is a leftover for the next run.
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) (void)::unlink(path.c_str());
  }
}

int RemoveAside(const std::string& path) { return RemoveFile(path); }

void RemoveOpenAside(RecordFile& file, const std::string& path) {
  file = RecordFile();
  (void)RemoveAside(path);
}

// Unchecked, as UniqueFd's: a file whose writes matter was flushed, or closed by Close().
RecordFile::~RecordFile() { const UniqueFd owned(static_cast<int>(handle_)); }

std::int64_t RecordFile::Position() const {
  const off_t position = ::lseek(static_cast<int>(handle_), 0, SEEK_CUR);
  if (position < 0) throw IoError(WindowsCode(errno, {}));
  return position;
}

std::int64_t RecordFile::Size() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw IoError(WindowsCode(errno, {}));
  return st.st_size;
}

RecordFile::Facts RecordFile::FactsNow(bool withIdentity) const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw IoError(WindowsCode(errno, {}));
  Facts facts{std::nullopt,
              static_cast<std::int64_t>(st.st_size),
              {static_cast<std::uint32_t>(st.st_mode & 0777), static_cast<std::int64_t>(st.st_gid)}};
  if (withIdentity) facts.identity = FileId{st.st_dev, st.st_ino};
  return facts;
}

std::optional<FileId> RecordFile::Identity() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<std::uint64_t> RecordFile::Index() const {
  const auto identity = Identity();
  if (!identity) return std::nullopt;
  return identity->index;
}

void RecordFile::ReadRecord(std::span<std::uint8_t> record) {
  const ssize_t got = Retried([&] { return ::read(static_cast<int>(handle_), record.data(), record.size()); });
  if (got < 0) throw IoError(WindowsCode(errno, {}));
  if (static_cast<std::size_t>(got) != record.size()) throw IoError(kErrorReadBeyondEnd);
}

void RecordFile::WriteRecord(std::span<const std::uint8_t> record) {
  const ssize_t put = Retried([&] { return ::write(static_cast<int>(handle_), record.data(), record.size()); });
  if (put < 0) throw IoError(WindowsCode(errno, {}));
  if (static_cast<std::size_t>(put) != record.size()) throw IoError(kErrorDiskFull);
}

std::size_t RecordFile::ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block) {
  const ssize_t got = Retried([&] { return ::pread(static_cast<int>(handle_), block.data(), block.size(), offset); });
  if (got < 0) throw IoError(WindowsCode(errno, {}));
  return static_cast<std::size_t>(got);
}

std::size_t RecordFile::WriteBlock(std::span<const std::uint8_t> block) {
  const ssize_t put = Retried([&] { return ::write(static_cast<int>(handle_), block.data(), block.size()); });
  if (put < 0) throw IoError(WindowsCode(errno, {}));
  return static_cast<std::size_t>(put);
}

void RecordFile::Close() {
  UniqueFd fd(static_cast<int>(std::exchange(handle_, kClosed)));
  if (fd.Close() != 0) throw IoError(WindowsCode(errno, {}));
}

}  // namespace orvex::fs
