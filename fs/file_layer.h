// The file-system layer: the few file operations that the converters and the batch
// need, with the semantics of the Windows calls that ORVEX's tools were built on.
// Every backend gives the same results and the same Windows error codes, so the
// texts that users see are the same on every platform. The build picks the
// backend: file_layer_win32.cpp on Windows, file_layer_posix.cpp elsewhere.
//
// How a call fails, one rule for the layer:
// - a call on names (Rename, CopyFile, SyncFolder, ...) gives an int: 0, or the
//   Windows error code. Its caller decides per file, and many codes are answers
//   rather than faults (183: the name is taken);
// - a question (FileExists, IdentityOf, ...) gives a bool or none, and never fails;
// - what works on an open file (RecordFile, WrittenAside) throws IoError
//   (fs/io_error.h) with the code and, where the call named one, the path: a
//   conversion makes many calls, and the first failure ends it.
// CopyFile writes through a WrittenAside and gives what that throws as its
// code, as every call on names does; an exception of the caller's own (a stop
// thrown by its progress) passes through.
// Descriptors and handles are owned by fs/unique_fd.h and fs/unique_handle.h.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvex::fs {

class RecordFile;
struct FileId;

// The separator of folder strings and paths, and the characters after the last of
// which a path's file name starts: on Windows the last backslash or the colon of
// a drive ("C:A.DAT"), elsewhere the last slash (a colon is an ordinary character).
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
inline constexpr const char* kNameDelimiters = "\\:";
#else
inline constexpr char kSeparator = '/';
inline constexpr const char* kNameDelimiters = "/";
#endif

// One name of an entry in a folder, as the system takes it: not empty, not "."
// or "..", without a separator or another character that the system refuses in
// a name (on Windows \ / : * ? " < > |).
bool IsOneName(const std::string& name);

// `name` in the folder `folder`: joined by one separator, whether or not the
// folder's string ends with one (a root does: "C:\", "/").
std::string JoinPath(const std::string& folder, const std::string& name);

// True when `path` fits the platform's limits (whole path and last name: 259
// characters on Windows, counted as the system counts them, in UTF-16 units;
// PATH_MAX - 1 and NAME_MAX bytes elsewhere); a longer path is refused with code
// 206 before anything on disk changes.
bool PathFits(const std::string& path);

// A folder exists at `path` (GetFileAttributesA and the directory attribute).
// A relative path is taken against the current folder.
bool FolderExists(const std::string& path);

// The size in bytes of the directory entry at `path`, of whatever kind
// (FindFirstFileExW); 0 for a folder, -1 when there is none. A link is an entry of
// its own: it has the size of the file it leads to, and 0 when it leads nowhere.
std::int64_t EntrySize(const std::string& path);

// An entry exists at `path` and it is not a folder. A link is such an entry,
// also when it leads nowhere, unless it leads to a folder.
bool FileExists(const std::string& path);

// An entry of any kind exists at `path` (a dangling link counts).
bool EntryExists(const std::string& path);

// The entry at `path`, links followed, is a named pipe, a socket or a device:
// something that is neither a file nor a folder.
bool IsSpecialFile(const std::string& path);

// The entry at `path` is a symbolic link (on Windows a reparse point) to a file,
// whether or not that file exists.
bool IsLink(const std::string& path);

// What the entry at `path` is, each answer as the call of its name above
// gives it, from one look at the entry (a second at the file a link leads
// to): a batch asks several of these of every file.
struct EntryLook {
  bool exists = false;                               // EntryExists
  bool folder = false;                               // FolderExists
  bool link = false;                                 // IsLink
  bool special = false;                              // IsSpecialFile
  std::int64_t size = -1;                            // EntrySize
  bool IsFile() const { return exists && !folder; }  // FileExists
};
EntryLook LookAtEntry(const std::string& path);

// The path of the file that `path` leads to, every link on the way resolved;
// `path` itself when it cannot be resolved.
std::string RealPath(const std::string& path);

// `path` made absolute against the current folder, with "." and ".." and doubled
// separators taken out by text alone, links not resolved (GetFullPathNameA).
std::string FullPath(const std::string& path);

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> EntryNames(const std::string& folder);
// The same names, each given to `each` as it is read: a folder of 20,000
// files is not held as a list of names (a megabyte).
void ForEachEntryName(const std::string& folder, const std::function<void(const std::string& name)>& each);

// Every entry under `folder` at any depth, as a path relative to it (names
// joined by the separator). Folders are gone into; links to folders (junctions
// and other reparse points on Windows) are entries, not gone into.
std::vector<std::string> EntriesUnder(const std::string& folder);

// The folder is the root of a drive or of another file system mounted in a
// folder (D:\, \\server\share\, a mounted volume; /, a mount point): a folder
// that no rename can move. A link to such a folder is a name of its own.
bool IsVolumeRoot(const std::string& folder);

// An entry of a folder that is no folder, as a file pane lists it: its name in
// the folder, its size in bytes and its last write time in nanoseconds since
// 1970-01-01 UTC. A link is an entry of its own, with the size and time of the
// file it leads to, and size 0 when it leads nowhere; a link to a folder is a folder.
struct FileEntry {
  std::string name;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileEntry&) const = default;
};

// Why a folder gave no listing: the system's code, and whether the folder was
// opened and its reading broke off midway (a server gone in the middle of it).
struct ListingFailure {
  int code = 0;
  bool midway = false;
};

// The entries of `folder` that are no folders, hidden and system ones included,
// in no particular order (FindFirstFileExW); none when the folder cannot be read
// to its end, never the part read before a failure. `failure`, when given, then
// says why.
std::optional<std::vector<FileEntry>> ListFiles(const std::string& folder, ListingFailure* failure = nullptr);

// The entry `name` of `folder` when it is there and is no folder, with the name as
// the folder spells it (on Windows it may differ from `name` in letter case).
std::optional<FileEntry> FileEntryOf(const std::string& folder, const std::string& name);

// Two names as the system's file manager orders them: letter case ignored,
// digits by value (A2 before A10), then exactly, so that only equal names give 0
// (StrCmpLogicalW on Windows; Polish letters after their base letters elsewhere).
int CompareFileNames(const std::string& a, const std::string& b);

// Two folder names are one name for the file system: on Windows compared without
// letter case, as NTFS compares names (Polish letters included), elsewhere exactly.
bool SameNameText(const std::string& a, const std::string& b);

// A name as the file system tells names apart: on Windows in capitals (Polish
// letters too), elsewhere as it is. Names with equal keys are one name for the
// file system, as SameNameText tells.
std::string NameKey(const std::string& name);

// Renames a file or folder; never replaces an existing entry (MoveFileA): fails with
// 183 when `to` exists, also on file systems that cannot rename without replacing.
// A missing `from` gives 2, a missing folder on either side 3. Gives 0 or the
// Windows error code.
int Rename(const std::string& from, const std::string& to);

// Removes a file (DeleteFileA). Gives 0 or the Windows error code.
int RemoveFile(const std::string& path);

// The code that a rename of the file at `path` would fail with now, none when
// it can be given another name: on Windows a file that another program holds
// open without sharing its deletion gives 32 (ORVEX on another computer, say).
// Asked before an in-place conversion touches any name. Elsewhere always none.
std::optional<int> RenameRefusal(const std::string& path);

// Creates a folder (CreateDirectoryA). Gives 0 or the Windows error code (183 when taken).
int CreateFolder(const std::string& path);

// Copies a file's content, permissions and modification time, overwriting an
// existing target (CopyFileA with "fail if exists" false). A read-only target or a
// folder gives 5; so does a pipe, socket or device as the source or at the target,
// at once and without waiting on it; the file onto itself gives 32 and nothing is
// touched. The copy is written aside in the target's folder, flushed, and given
// the target's name by one rename only when whole, so the name holds the old
// content or the whole copy; the target itself is never opened for writing. On
// Windows the copy also carries the read-only, hidden, system and archive
// attributes, and an existing hidden target is refused with 5, as CopyFileA
// refuses it. The copy never carries the setuid and setgid bits.
// Gives 0 or the Windows error code. `bytesDone` hears the bytes copied so far
// after every piece of at most a few MiB; it may throw to end the copy at once
// (a stop), and the exception removes what was written aside.
//
// `name` is what the caller knows of the target's name. Where no entry had it
// a moment ago (Free), the copy does not look at it again (on Windows every
// look at a missing name can read the whole folder: Wine does) and takes the
// name only while it is still free: a file that came there meanwhile is kept,
// and the copy gives 183.
enum class TargetName { Unknown, Free };
using CopyProgress = std::function<void(std::int64_t bytesDone)>;
int CopyFile(const std::string& from, const std::string& to, const CopyProgress& bytesDone = {},
             TargetName name = TargetName::Unknown);

// Replaces `to` by `from` in one step (rename(), MoveFileExW with
// MOVEFILE_REPLACE_EXISTING): at every instant `to` names its old file or the
// new one. On Windows a read-only file at `to` is replaced too, and keeps its
// attributes (it may live on under another name). Gives 0 or the Windows error code.
int ReplaceName(const std::string& from, const std::string& to);

// Replaces `to` by `from` only while `to` is the file `read`: otherwise the
// file there is kept, `from` is gone, and 183 is given. Here in one exchange
// of the two names (renameat2 RENAME_EXCHANGE): when what came out is another
// file it goes back to its name at once, so no other program's file is ever
// replaced; where the file system has no exchange, the name is checked right
// before one replacing rename. Windows never replaces in place (its read file
// is renamed by its handle, RenameOpenFile): 50 there. Gives 0 or the Windows
// error code.
int ReplaceFileRead(const std::string& from, const std::string& to, const FileId& read);

// Gives the open `file`, which has the name `name`, the second name `link`,
// never replacing an entry (183): the file itself, whatever name leads to it
// now (linkat of /proc/self/fd/N). Where the system cannot link an open file
// (no /proc) `name` is linked, and the caller checks that the link leads to
// the file. A file system without hard links gives its code. On Windows 50
// (not supported): a file held by OpenForReadingToRename can lose its name
// only by its own handle, so no link could be followed by a replace; it is
// renamed by RenameOpenFile instead. Gives 0 or the Windows error code.
int LinkOpenFile(const RecordFile& file, const std::string& name, const std::string& link);

// Renames the open `file`, which has the name `name`, to `to` in the same
// folder, never replacing an entry (183). On Windows by the file's own handle
// (SetFileInformationByHandle, FileRenameInfo), opened by
// OpenForReadingToRename: the file that was read is the one renamed, whatever
// another program tried meanwhile, and none could take its name from it.
// Elsewhere `name` is renamed (Rename), and the caller checks by identity
// that the file read is the one under `to`. Gives 0 or the Windows error code.
int RenameOpenFile(const RecordFile& file, const std::string& name, const std::string& to);

// Writes the folder's entries to the disk (fsync of the folder), so that a
// rename into it survives a power failure. On Windows the renames that put
// files in place write through (MOVEFILE_WRITE_THROUGH) and this does nothing.
// A file system that cannot sync a folder gives 0. Gives 0 or the Windows error code.
int SyncFolder(const std::string& folder);

// The path that the entry at `path` leads to, every link on the way followed,
// also where the last link leads nowhere (the file it would write); `path`
// itself when it is no link or cannot be read.
std::string LinkedPath(const std::string& path);

// Gives the file at `existing` a second name `link` (link(), CreateHardLinkW);
// never replaces an entry (183). A file system without hard links, or one that
// refuses this link, gives its code. Gives 0 or the Windows error code.
int LinkName(const std::string& existing, const std::string& link);

// Gives a file made by RecordFile::CreateUnnamed() the name `name`, never
// replacing an entry (183). Gives 0 or the Windows error code.
int NameUnnamed(const RecordFile& file, const std::string& name);

// A file's permissions as the file that takes its name keeps them: the
// permission bits (and group) here; the read-only, hidden, system and archive
// attributes on Windows.
struct Permissions {
  std::uint32_t bits = 0;
  std::int64_t group = -1;  // none on Windows
};

// The permissions of the file at `path` (links followed); none when there is
// no file or they cannot be read.
std::optional<Permissions> PermissionsOf(const std::string& path);

// The names of files being written aside: this prefix, the number of the
// process and a number of its own ".~orvex-4711-3" (a dot: hidden here; the
// files are also marked hidden on Windows), no data file's names.
inline constexpr const char* kAsidePrefix = ".~orvex-";
bool IsWrittenAsideName(const std::string& name);
// The program's own files in a data folder: the files written aside and the
// folder's lock file (fs/folder_lock.h). No listing, wildcard such as *.DAT or
// `auto` takes them; a user's file that merely starts alike is a file like any.
bool IsAsideName(const std::string& name);

// Removes the files written aside in `folder` that no running program holds:
// what a kill or a power failure left there. Ones being written stay, and so
// does every name that is not exactly of a file written aside. Called only by
// the holder of the folder's lock (fs/folder_lock.h), under which no other run
// writes there.
void RemoveAsideLeftovers(const std::string& folder);

// Removes a file written aside, also once it is marked read-only (Windows).
// On Windows one that a program holds open for writing stays (32): it is being written.
// Gives 0 or the Windows error code.
int RemoveAside(const std::string& path);

// Removes the open `file`, written aside at `path`, and closes it. On Windows
// by its own handle, so it goes from the folder it is in whatever became of
// that folder's path (moved, renamed, another folder put there); by `path`
// where the handle cannot (and elsewhere, once closed). A file that stays is
// a leftover, removed by exact name by the next run under the folder's lock.
void RemoveOpenAside(RecordFile& file, const std::string& path);

// What makes a file the same file under another name: device and inode here;
// on Windows the volume serial number and the 128-bit file id (unique on ReFS
// too), or the 64-bit file index where the file system gives no such id.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t indexHigh = 0;  // the upper half of a 128-bit file id; 0 elsewhere
  auto operator<=>(const FileId&) const = default;
};

// The identity of the entry at `path` (links followed), or none when it cannot be read.
std::optional<FileId> IdentityOf(const std::string& path);

// The number of the entry at `path` on its volume (links followed): the inode
// here, the file index on Windows. Read without asking the volume anything,
// so it is cheap where the volume's serial number is not (under Wine each such
// question is a trip to another process). Entries with different numbers are
// different files; equal numbers make one file only on one volume, such as
// two names in one folder. None when it cannot be read or the file system gives none.
std::optional<std::uint64_t> IndexOf(const std::string& path);

// Both entries have a number and the numbers differ: two different files,
// told without the cost of their identities.
bool IndexesDiffer(const std::string& a, const std::string& b);

// A file at `path` marked read-only (no write permission bit at all here; the
// read-only attribute on Windows): no program may write over it.
bool IsReadOnly(const std::string& path);

// Both paths name one existing entry.
bool SameEntry(const std::string& a, const std::string& b);

// The path of the file at `path` as the system resolves the open file
// (realpath of /proc/self/fd/N; GetFinalPathNameByHandleW), or none when the
// system cannot tell it: what tells two files apart where no identity is given.
std::optional<std::string> FinalPathOf(const std::string& path);

class RecordFile;

// Writes every one of `files` to the disk, as Flush() each would, with as few
// waits as the system allows: one syncfs of their file system here (one file
// alone: its own fdatasync), flushes made at once side by side on Windows.
// Gives each file's code, 0 when it is on the disk.
std::vector<int> FlushTogether(const std::vector<RecordFile*>& files);

// A file opened for record I/O: unbuffered, one record or one block of whole
// records per read and per write. Every failure throws IoError with the
// Windows code. The file is closed by Close(), which reports a failure, or
// silently when the object goes away.
// Only a regular file is a record file: a named pipe, a socket or a device is
// refused with 5 at once, without waiting for another program to open its end.
class RecordFile {
 public:
  // Opens an existing file for reading only: a read-only file is read like any
  // other, and nothing it is opened for can stop it from being renamed.
  static RecordFile OpenForReading(const std::string& path);
  // Opens an existing file for reading, as OpenForReading, to be renamed by
  // RenameOpenFile while it is held (in place). On Windows with the right to
  // delete it and sharing no deletion: while this handle is open, no other
  // program renames the file, removes it or puts another file over its name
  // (32 for a program that holds it so already). Elsewhere as OpenForReading.
  static RecordFile OpenForReadingToRename(const std::string& path);
  // Creates a new file, never an existing one (183), for writing a file aside:
  // readable and writable by its owner only, hidden on Windows, and held (an
  // advisory lock here, no delete sharing on Windows) so that no other program
  // removes it as a leftover while it is written.
  static RecordFile CreateAside(const std::string& path);
  // Creates a file with no name in `folder` (O_TMPFILE), for writing aside a
  // file that will take a free name with NameUnnamed(): no name to make, to
  // rename and to remove, and nothing left behind by a kill. None where the
  // file system or the system cannot (Windows; no /proc): then a named file
  // is written aside.
  static std::optional<RecordFile> CreateUnnamed(const std::string& folder);

  // A closed file, nothing to read or write: what a file is once moved from.
  RecordFile() = default;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  std::int64_t Position() const;  // bytes from the start
  std::int64_t Size() const;      // bytes
  // The identity of the open file itself, whatever name it was opened by; none
  // when the system cannot tell it.
  std::optional<FileId> Identity() const;
  // The open file's number on its volume, as IndexOf() gives it.
  std::optional<std::uint64_t> Index() const;

  // Reads record.size() bytes at the position; fewer gives 100. A call that a
  // signal interrupts before it moved a byte is made again.
  void ReadRecord(std::span<std::uint8_t> record);
  // Writes record.size() bytes at the position; fewer stored gives 101. A call
  // that a signal interrupts before it moved a byte is made again.
  void WriteRecord(std::span<const std::uint8_t> record);

  // Block I/O for the conversion frame: one system call each (repeated only when
  // a signal interrupted it), a refusal throws the system's code, and a short
  // count is given back for the caller to judge by its records.
  // Reads up to block.size() bytes from byte `offset` on, whatever the position;
  // gives the number read, 0 at or past the end.
  std::size_t ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block);
  // Writes `block` at the position; gives the number of bytes stored.
  std::size_t WriteBlock(std::span<const std::uint8_t> block);
  // The file's permissions, to be kept by a file that takes its name.
  Permissions FilePermissions() const;
  // Size() and FilePermissions(), and Identity() where `withIdentity`, from
  // one look at the file where the system gives them at once: what a
  // conversion asks at its start. On Windows the identity is a question to
  // the volume (Wine asks its mount manager, another process): asked only
  // where it is needed.
  struct Facts {
    std::optional<FileId> identity;
    std::int64_t size = 0;
    Permissions permissions;
  };
  Facts FactsNow(bool withIdentity) const;
  // Gives the file `kept`: exactly, group too where the system allows it,
  // when it takes the name of the file they were read from (`exact`); less
  // the umask when it takes a new name, as `cp` gives them. Never setuid,
  // setgid or sticky. On Windows the attributes, without hidden unless kept.
  void TakePermissions(const Permissions& kept, bool exact);
  // Writes what the system still holds of the file to the disk (fdatasync,
  // FlushFileBuffers), so that a name given to it afterwards never leads to
  // content lost at a power failure.
  void Flush();
  // Starts writing `length` bytes from `from` on (0: to the end) to the disk
  // without waiting for them, and waits for those from `settledFrom` to
  // `from` that an earlier call started (sync_file_range here; nothing on
  // Windows, whose cache writes behind by itself): a big file goes to the disk
  // as it is written, so its last flush is short, and a small one is on its
  // way before its group is flushed. Failures are left for the flush to tell.
  void WriteBack(std::int64_t settledFrom, std::int64_t from, std::int64_t length);
  void Close();
  // The system's handle (a descriptor here), for the backends' own calls.
  std::intptr_t NativeHandle() const { return handle_; }

 private:
  explicit RecordFile(std::intptr_t handle) : handle_(handle) {}
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

}  // namespace orvex::fs
