// win32 backend of the file-system layer: the ANSI (*A) calls themselves (the
// find calls excepted, see EntrySearch), with the error codes of GetLastError
// passed on unchanged.
#include "fs/windows_api.h"

#include <shlwapi.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "fs/file_layer.h"
#include "fs/file_time.h"
#include "fs/handle_removal.h"
#include "fs/io_error.h"
#include "fs/unique_handle.h"
#include "fs/windows_text.h"
#include "fs/written_aside.h"

namespace orvex::fs {
namespace {

// The system's code of the call that failed last, as the converters report it.
int LastError() { return static_cast<int>(::GetLastError()); }

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Names between the program's code page (UTF-8 by its manifest) and the
// system's UTF-16.
std::wstring WideName(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string NarrowName(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.pop_back();  // the terminating zero
  return narrow;
}

// The entries of a folder (or the matches of a name), one by one, by the wide
// find calls: names as long as the system allows, where the *A calls' end at 260
// bytes (some 130 Polish letters in UTF-8); fetched in large batches. A search
// that breaks off midway (a server gone, a network error) says so with the
// system's code instead of ending as if the folder ended there.
class EntrySearch {
 public:
  explicit EntrySearch(const std::string& pattern)
      : search_(::FindFirstFileExW(WideName(pattern).c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH)),
        error_(search_ == INVALID_HANDLE_VALUE ? LastError() : 0) {}
  EntrySearch(const EntrySearch&) = delete;
  EntrySearch& operator=(const EntrySearch&) = delete;
  ~EntrySearch() {
    if (search_ != INVALID_HANDLE_VALUE) ::FindClose(search_);
  }

  // An entry is in hand.
  bool Found() const { return search_ != INVALID_HANDLE_VALUE && !ended_; }
  const WIN32_FIND_DATAW& Entry() const { return data_; }
  std::string Name() const { return NarrowName(data_.cFileName); }
  bool IsFolder() const { return (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsDotEntry() const {
    return std::wcscmp(data_.cFileName, L".") == 0 || std::wcscmp(data_.cFileName, L"..") == 0;
  }
  void Next() {
    if (::FindNextFileW(search_, &data_)) return;
    ended_ = true;
    if (::GetLastError() != ERROR_NO_MORE_FILES) {
      error_ = LastError();
      midway_ = true;
    }
  }
  // 0 while all went well; the system's code when the search could not start
  // or broke off midway.
  int Error() const { return error_; }
  bool FailedMidway() const { return midway_; }

 private:
  WIN32_FIND_DATAW data_{};
  HANDLE search_;
  int error_;
  bool ended_ = false;
  bool midway_ = false;
};

// The folder's entries by the wildcard "*" after one backslash.
std::string EveryEntryIn(const std::string& folder) {
  if (!folder.empty() && std::string_view("\\/:").find(folder.back()) != std::string_view::npos) return folder + "*";
  return folder + "\\*";
}

// The first directory entry that matches `path`, of any kind.
std::optional<WIN32_FIND_DATAW> FindEntry(const std::string& path) {
  const EntrySearch search(path);
  if (!search.Found()) return std::nullopt;
  return search.Entry();
}

// One file, whatever name it is reached by: the volume's serial number and the
// 128-bit file id, which is unique on ReFS too, where the 64-bit file index is
// not; the file index where the file system gives no 128-bit id. An id of all
// zeros is what some network file systems give for every file: no identity.
std::optional<FileId> IdentityOfHandle(HANDLE handle) {
  FILE_ID_INFO id{};
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
    if (low == 0 && high == 0) return std::nullopt;
    return FileId{id.VolumeSerialNumber, low, high};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  if (index == 0) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, index, 0};
}

// The file's number on its volume, from the file alone: the file id and the
// file index both come with the volume's serial number, which Wine asks its
// mount manager for, a trip to another process for every file. An index of 0
// is what some network file systems give for every file: no number.
std::optional<std::uint64_t> IndexOfHandle(HANDLE handle) {
  IO_STATUS_BLOCK status{};
  FILE_INTERNAL_INFORMATION info{};
  if (!NT_SUCCESS(::NtQueryInformationFile(handle, &status, &info, sizeof info, FileInternalInformation)))
    return std::nullopt;
  if (info.IndexNumber.QuadPart == 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.IndexNumber.QuadPart);
}

// An entry at `path` that is not a file on a disk: a named pipe, a console, a
// device such as NUL or COM1. Asked with no access, so that opening cannot wait.
bool IsDevice(const std::string& path) {
  const UniqueHandle handle(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return false;
  return ::GetFileType(handle.get()) != FILE_TYPE_DISK;
}

// The number of UTF-16 units of a text: the length that the system's limits count.
std::size_t Utf16Length(std::string_view text) { return WideText(text).size(); }

}  // namespace

bool PathFits(const std::string& path) {
  constexpr std::size_t kMaxPath = MAX_PATH - 1;  // 259 characters and the terminating zero
  constexpr std::size_t kMaxName = 255;
  const auto last = path.find_last_of(kNameDelimiters);
  const std::string_view name =
      last == std::string::npos ? std::string_view(path) : std::string_view(path).substr(last + 1);
  return Utf16Length(path) <= kMaxPath && Utf16Length(name) <= kMaxName;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The entry at `path` by its attributes, which the system gives without a
// handle (Wine without a call to its server, where a search costs three); the
// name is taken as it is, never as a wildcard.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> AttributesOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return data;
}

}  // namespace

std::int64_t EntrySize(const std::string& path) {
  const auto entry = AttributesOf(path);
  if (!entry) return -1;
  // The whole 64-bit size, so that files of 2 GiB and more are measured right.
  return static_cast<std::int64_t>((std::uint64_t{entry->nFileSizeHigh} << 32) | entry->nFileSizeLow);
}

bool FileExists(const std::string& path) {
  const auto entry = AttributesOf(path);
  return entry && (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool EntryExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsSpecialFile(const std::string&) {
  return false;  // devices and pipes have no entries in folders; opening one is refused
}

bool IsLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

EntryLook LookAtEntry(const std::string& path) {
  EntryLook look;
  const auto entry = AttributesOf(path);
  if (!entry) return look;
  const DWORD attributes = entry->dwFileAttributes;
  look.exists = true;
  look.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  look.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !look.folder;
  look.size = static_cast<std::int64_t>((std::uint64_t{entry->nFileSizeHigh} << 32) | entry->nFileSizeLow);
  return look;
}

std::string RealPath(const std::string& path) {
  const UniqueHandle handle(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return path;
  std::string real(MAX_PATH, '\0');
  DWORD length = ::GetFinalPathNameByHandleA(handle.get(), real.data(), static_cast<DWORD>(real.size()), 0);
  if (length >= real.size()) {
    real.resize(length);
    length = ::GetFinalPathNameByHandleA(handle.get(), real.data(), static_cast<DWORD>(real.size()), 0);
  }
  if (length == 0 || length >= real.size()) return path;
  real.resize(length);
  // "\\?\C:\..." and "\\?\UNC\server\..." as the paths that users know.
  if (real.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + real.substr(8);
  if (real.rfind("\\\\?\\", 0) == 0) return real.substr(4);
  return real;
}

std::string FullPath(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // too small: `length` counts the terminating zero
  }
}

void ForEachEntryName(const std::string& folder, const std::function<void(const std::string& name)>& each) {
  for (EntrySearch search(EveryEntryIn(folder)); search.Found(); search.Next())
    if (!search.IsDotEntry()) each(search.Name());
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  ForEachEntryName(folder, [&names](const std::string& name) { names.push_back(name); });
  return names;
}

namespace {

void CollectEntriesUnder(const std::string& folder, const std::string& relative, std::vector<std::string>& entries) {
  std::vector<std::pair<std::string, std::string>> folders;  // path, entry
  for (EntrySearch search(EveryEntryIn(folder)); search.Found(); search.Next()) {
    if (search.IsDotEntry()) continue;
    const std::string name = search.Name();
    const std::string entry = relative.empty() ? name : relative + kSeparator + name;
    entries.push_back(entry);
    if (search.IsFolder() && (search.Entry().dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
      folders.emplace_back(JoinPath(folder, name), entry);
  }
  for (const auto& [path, entry] : folders) CollectEntriesUnder(path, entry, entries);
}

// Nanoseconds since 1970 of a file time (100-nanosecond steps since 1601).
std::int64_t Nanoseconds(const FILETIME& time) {
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  // A FILETIME past 2^63 ticks is not a valid time; it is held at the last one.
  const auto valid = static_cast<std::int64_t>(std::min<std::uint64_t>(ticks, INT64_MAX));
  return SaturatedNanoseconds(valid - 116'444'736'000'000'000, 100, 0);
}

std::int64_t SizeOf(DWORD high, DWORD low) { return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low); }

}  // namespace

std::vector<std::string> EntriesUnder(const std::string& folder) {
  std::vector<std::string> entries;
  if (!folder.empty()) CollectEntriesUnder(folder, {}, entries);
  return entries;
}

bool IsVolumeRoot(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  std::string full = FullPath(folder);
  if (full.empty()) return false;
  if (full.back() != kSeparator) full += kSeparator;
  std::string volume(full.size() + MAX_PATH, '\0');
  if (!::GetVolumePathNameA(full.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  volume.resize(std::strlen(volume.c_str()));
  return ::lstrcmpiA(full.c_str(), volume.c_str()) == 0;
}

std::optional<std::vector<FileEntry>> ListFiles(const std::string& folder, ListingFailure* failure) {
  std::vector<FileEntry> entries;
  EntrySearch search(EveryEntryIn(folder));
  for (; search.Found(); search.Next()) {
    if (search.IsFolder() || IsAsideName(search.Name())) continue;
    const WIN32_FIND_DATAW& data = search.Entry();
    entries.push_back({search.Name(), SizeOf(data.nFileSizeHigh, data.nFileSizeLow),
                       Nanoseconds(data.ftLastWriteTime)});
  }
  // An empty drive root has no entry at all, not even ".".
  if (search.Error() == 0 || (search.Error() == ERROR_FILE_NOT_FOUND && !search.FailedMidway())) return entries;
  if (failure != nullptr) *failure = {search.Error(), search.FailedMidway()};
  return std::nullopt;
}

std::optional<FileEntry> FileEntryOf(const std::string& folder, const std::string& name) {
  if (!IsOneName(name) || IsAsideName(name)) return std::nullopt;
  // The name as the folder spells it: a name in other letter case finds the same
  // file, and a pane must know that it is not a second one.
  const std::string path = EveryEntryIn(folder);
  const auto data = FindEntry(path.substr(0, path.size() - 1) + name);
  if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return FileEntry{NarrowName(data->cFileName), SizeOf(data->nFileSizeHigh, data->nFileSizeLow),
                   Nanoseconds(data->ftLastWriteTime)};
}

int CompareFileNames(const std::string& a, const std::string& b) {
  const int order = ::StrCmpLogicalW(WideText(a).c_str(), WideText(b).c_str());
  if (order != 0) return order < 0 ? -1 : 1;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

bool SameNameText(const std::string& a, const std::string& b) {
  const std::wstring wideA = WideText(a), wideB = WideText(b);
  return ::CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

std::string NameKey(const std::string& name) {
  const std::wstring wide = WideText(name);
  std::wstring capitals(wide.size(), L'\0');
  // Capitals of the invariant locale: the letters' own, not a language's rules.
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                      capitals.data(), static_cast<int>(capitals.size()), nullptr, nullptr, 0) == 0)
    return name;
  return NarrowText(capitals);
}

int Rename(const std::string& from, const std::string& to) {
  // MoveFileA's own rename, written through: the new name is on the disk
  // when the call returns.
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

int RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) ? 0 : LastError(); }

namespace {

// The basic information of an open file with its attributes changed, times
// left as they are (zero).
bool SetAttributesOfHandle(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

}  // namespace

int ReplaceName(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = WideText(from), wideTo = WideText(to);
  if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  const int code = LastError();
  const DWORD attributes = ::GetFileAttributesW(wideTo.c_str());
  if (code != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0)
    return code;
  // A read-only file is replaced only once it is not read-only; it gets the
  // attribute back by a handle, which follows it under any other name it has
  // (its backup name in place), or at its own name if the replace fails.
  const UniqueHandle replaced(::CreateFileW(wideTo.c_str(), FILE_WRITE_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  if (!replaced.valid()) return code;
  int result = code;
  if (SetAttributesOfHandle(replaced.get(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}))
    result = ::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                 ? 0
                 : LastError();
  // The attribute back on what was replaced: the replace's own result is
  // what is told; a replaced file that stays writable lost no data.
  (void)SetAttributesOfHandle(replaced.get(), attributes);
  return result;
}

int SyncFolder(const std::string&) { return 0; }

std::string LinkedPath(const std::string& path) { return IsLink(path) ? RealPath(path) : path; }

int LinkName(const std::string& existing, const std::string& link) {
  return ::CreateHardLinkW(WideText(link).c_str(), WideText(existing).c_str(), nullptr) ? 0 : LastError();
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<std::string> FinalPathOf(const std::string& path) {
  const UniqueHandle handle(::CreateFileW(WideText(path).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle.get(), final.data(), static_cast<DWORD>(final.size()), 0);
  if (length >= final.size()) {
    final.resize(length);
    length = ::GetFinalPathNameByHandleW(handle.get(), final.data(), static_cast<DWORD>(final.size()), 0);
  }
  if (length == 0 || length >= final.size()) return std::nullopt;
  final.resize(length);
  return NarrowText(final);
}

std::optional<Permissions> PermissionsOf(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideText(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return Permissions{attributes, -1};
}

void RemoveAsideLeftovers(const std::string& folder) {
  const std::string base =
      folder.empty() || std::string_view("\\/:").find(folder.back()) != std::string_view::npos ? folder : folder + "\\";
  for (EntrySearch search(base + kAsidePrefix + "*"); search.Found(); search.Next()) {
    // One that another run is writing is held without delete sharing: its
    // removal fails and it stays, as does one that cannot be removed now: a
    // leftover for the next run.
    const std::string name = search.Name();
    if (IsWrittenAsideName(name)) (void)RemoveAside(base + name);
  }
}

int MarkForRemoval(HANDLE handle) {
  // The extended disposition of Windows 10 (1809 for the read-only flag),
  // spelled out: the build targets older systems, which refuse it.
  constexpr auto kDispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  constexpr DWORD kDelete = 0x1, kPosixSemantics = 0x2, kIgnoreReadOnly = 0x10;
  DWORD now = kDelete | kPosixSemantics | kIgnoreReadOnly;
  if (::SetFileInformationByHandle(handle, kDispositionEx, &now, sizeof now)) return 0;
  FILE_BASIC_INFO basic{};
  if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    (void)SetAttributesOfHandle(handle, basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  FILE_DISPOSITION_INFO onClose{TRUE};
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &onClose, sizeof onClose) ? 0 : LastError();
}

int RemoveAside(const std::string& path) {
  // Opened sharing no writes: a file that another run is writing (held open
  // for writing until it is put in place or removed) refuses it with 32 and
  // stays, while a reader that shares deletion (a virus scanner) does not.
  const UniqueHandle file(::CreateFileW(WideText(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return LastError();
  return MarkForRemoval(file.get());
}

void RemoveOpenAside(RecordFile& file, const std::string& path) {
  const HANDLE handle = AsHandle(file.NativeHandle());
  const bool marked = file.NativeHandle() != -1 && MarkForRemoval(handle) == 0;
  file = RecordFile();
  if (!marked) (void)RemoveAside(path);
}

int CreateFolder(const std::string& path) { return ::CreateDirectoryA(path.c_str(), nullptr) ? 0 : LastError(); }

namespace {

// The attributes that a copy carries from its source, as CopyFileA carries them.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Every byte from `in` to `out`, both at their positions, in pieces of at
// most 1 MiB: 0, or the code of the read or the write that failed. A write that
// stores fewer bytes than it was given goes on from there, and one that stores
// none is a full disk, never a copy that ended well. `bytesDone` hears of every piece.
//
// The piece is no larger than the file as it is now (a file that grows is read
// in more pieces): a zeroed 1 MiB for each of 20,000 small files would cost
// more than their whole copy.
int CopyContent(HANDLE in, HANDLE out, const CopyProgress& bytesDone) {
  constexpr std::int64_t kMostPiece = std::int64_t{1} << 20;
  constexpr std::int64_t kLeastPiece = 4096;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(in, &size)) return LastError();
  const auto piece = static_cast<DWORD>(std::clamp(size.QuadPart + 1, kLeastPiece, kMostPiece));
  const auto buffer = std::make_unique_for_overwrite<char[]>(piece);
  std::int64_t copied = 0;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in, buffer.get(), piece, &got, nullptr))
      return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : LastError();
    if (got == 0) return 0;
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!::WriteFile(out, buffer.get() + done, got - done, &put, nullptr)) return LastError();
      if (put == 0) return ERROR_DISK_FULL;
      done += put;
    }
    copied += got;
    if (bytesDone) bytesDone(copied);
  }
}

}  // namespace

int CopyFile(const std::string& from, const std::string& to, const CopyProgress& bytesDone, TargetName name) {
  // A pipe, a console or another device is no file to copy, and reading or
  // writing one could wait for ever: refused at once, as at the source so at the target.
  if (IsDevice(from)) return kErrorAccessDenied;
  const UniqueHandle in(::CreateFileA(from.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) return LastError();
  if (::GetFileType(in.get()) != FILE_TYPE_DISK) return kErrorAccessDenied;
  // The attributes and times by the handle: no volume is asked about.
  FILE_BASIC_INFO source{};
  if (!::GetFileInformationByHandleEx(in.get(), FileBasicInfo, &source, sizeof source)) return LastError();

  // An existing target: a folder or a read-only file is refused (5), and so
  // is a hidden one, as CopyFileA refuses it; the source itself under this
  // name is refused (32) with nothing touched.
  const DWORD existing = name == TargetName::Free ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(to.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES) {
    if ((existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0)
      return kErrorAccessDenied;
    // Two numbers that differ settle it; the identities only when they do not.
    const auto sourceIndex = IndexOfHandle(in.get()), targetIndex = IndexOf(to);
    if (!sourceIndex || !targetIndex || sourceIndex == targetIndex) {
      const auto sourceId = IdentityOfHandle(in.get());
      if (sourceId && sourceId == IdentityOf(to)) return kErrorSharingViolation;
    }
  }

  // Written aside and given the name whole, with the source's last write time
  // and attributes, as CopyFileA's copies have them.
  try {
    auto aside = std::make_unique<WrittenAside>(to, name == TargetName::Free);
    const HANDLE out = AsHandle(aside->file().NativeHandle());
    const auto copied = [&](std::int64_t done) {
      aside->Written(done);
      if (bytesDone) bytesDone(done);
    };
    if (const int code = CopyContent(in.get(), out, copied); code != 0) return code;
    const FILETIME written{static_cast<DWORD>(source.LastWriteTime.LowPart),
                           static_cast<DWORD>(source.LastWriteTime.HighPart)};
    // A file system that refuses to store the time (some shares) keeps the
    // copy's own: the content is whole, and a time is no reason to lose it.
    (void)::SetFileTime(out, nullptr, nullptr, &written);
    aside->file().TakePermissions({source.FileAttributes, -1}, true);
    WrittenAside::PutInPlace(std::move(aside), [free = name == TargetName::Free, to](WrittenAside& file) {
      if (free)
        file.Place(to);
      else
        file.Replace(to);
    });
  } catch (const IoError& error) {
    // A call on names gives its failure as a code (file_layer.h); a stop
    // thrown by `bytesDone` is no IoError and passes through.
    return error.code();
  }
  return 0;
}

std::optional<int> RenameRefusal(const std::string& path) {
  // The access a rename needs, every sharing allowed: refused only where another
  // program's handle does not share deletion.
  const UniqueHandle handle(::CreateFileW(WideText(path).c_str(), DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return LastError();
  return std::nullopt;
}

namespace {

// What `read` tells of the entry at `path`, opened with no access asked for,
// so that any file or folder can be opened just to be identified; none where
// it cannot be opened.
template <typename Read>
auto ReadOfEntry(const std::string& path, Read read) -> decltype(read(HANDLE{})) {
  const UniqueHandle handle(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  return read(handle.get());
}

}  // namespace

// In place the file read is renamed by its handle and the result takes the
// free name (RenameOpenFile, Rename): no replace of the name is ever made,
// so none can meet another program's file there.
int ReplaceFileRead(const std::string&, const std::string&, const FileId&) { return ERROR_NOT_SUPPORTED; }

int NameUnnamed(const RecordFile&, const std::string&) { return kErrorAccessDenied; }

std::optional<RecordFile> RecordFile::CreateUnnamed(const std::string&) { return std::nullopt; }

// The file read is held sharing no deletion: a second name of it could never
// be followed by a replace of its first while it is held.
int LinkOpenFile(const RecordFile&, const std::string&, const std::string&) { return ERROR_NOT_SUPPORTED; }

int RenameOpenFile(const RecordFile& file, const std::string&, const std::string& to) {
  // The new name as the system's own full path (\??\C:\..., \??\UNC\...;
  // Wine takes no name relative to the file's folder).
  const std::string full = FullPath(to);
  const std::string system = full.rfind(R"(\\?\)", 0) == 0 ? R"(\??\)" + full.substr(4)
                             : full.rfind(R"(\\)", 0) == 0 ? R"(\??\UNC\)" + full.substr(2)
                                                           : R"(\??\)" + full;
  const std::wstring name = WideText(system);
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, name.data(), nameBytes);
  if (::SetFileInformationByHandle(AsHandle(file.NativeHandle()), FileRenameInfo, info,
                                   static_cast<DWORD>(buffer.size())))
    return 0;
  const int code = LastError();
  return code == ERROR_FILE_EXISTS ? fs::kErrorAlreadyExists : code;
}

std::optional<FileId> IdentityOf(const std::string& path) { return ReadOfEntry(path, IdentityOfHandle); }

std::optional<std::uint64_t> IndexOf(const std::string& path) { return ReadOfEntry(path, IndexOfHandle); }

// RecordFile

// A pipe or a device ("NUL", "COM1" in any folder) is not a disk file: refused with 5.
RecordFile RecordFile::OpenForReading(const std::string& path) {
  UniqueHandle handle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) throw IoError(LastError(), path);
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) throw IoError(kErrorAccessDenied, path);
  return RecordFile(reinterpret_cast<std::intptr_t>(handle.Release()));
}

RecordFile RecordFile::OpenForReadingToRename(const std::string& path) {
  // Deletion is the right that a rename by the handle takes; shared with no
  // one, it keeps every other program's rename, removal and replace away.
  UniqueHandle handle(::CreateFileA(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) throw IoError(LastError(), path);
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) throw IoError(kErrorAccessDenied, path);
  return RecordFile(reinterpret_cast<std::intptr_t>(handle.Release()));
}

RecordFile RecordFile::CreateAside(const std::string& path) {
  // Held open until it is put in place or removed by this handle (DELETE),
  // whatever became of its folder's path meanwhile. Deletion is shared so
  // that its own rename by name can give it its name while it is held; a
  // leftover's removal opens it sharing no writes (RemoveAside), so no other
  // run removes it while it is written.
  const HANDLE handle =
      ::CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int code = LastError();
    throw IoError(code == ERROR_FILE_EXISTS ? kErrorAlreadyExists : code, path);
  }
  return RecordFile(reinterpret_cast<std::intptr_t>(handle));
}

Permissions RecordFile::FilePermissions() const {
  // The basic information, not GetFileInformationByHandle: that one carries
  // the volume's serial number, which Wine asks of its mount manager (another
  // process) for every file.
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(AsHandle(handle_), FileBasicInfo, &info, sizeof info)) throw IoError(LastError());
  return {info.FileAttributes, -1};
}

void RecordFile::TakePermissions(const Permissions& kept, bool) {
  // The others before read-only: a file system that keeps them beside the
  // file (Wine's) can no longer store them once the file is read-only.
  const DWORD attributes = kept.bits & kCopiedAttributes;
  const DWORD writable = attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (!SetAttributesOfHandle(AsHandle(handle_), writable)) throw IoError(LastError());
  if (attributes != writable && !SetAttributesOfHandle(AsHandle(handle_), attributes)) throw IoError(LastError());
}

void RecordFile::Flush() {
  if (!::FlushFileBuffers(AsHandle(handle_))) throw IoError(LastError());
}

void RecordFile::WriteBack(std::int64_t, std::int64_t, std::int64_t) {}

std::vector<int> FlushTogether(const std::vector<RecordFile*>& files) {
  // Windows flushes a file at a time, each flush a wait for the disk (on NTFS
  // the file's data, its log records and the disk's cache; on a share one
  // round trip to the server). Flushes made at the same time share those
  // waits: the files are handed to a few threads that each flush the next.
  std::vector<int> codes(files.size(), 0);
  std::atomic<std::size_t> next{0};
  const auto flushRest = [&] {
    for (std::size_t i; (i = next++) < files.size();)
      if (!::FlushFileBuffers(AsHandle(files[i]->NativeHandle()))) codes[i] = LastError();
  };
  constexpr std::size_t kFlushingThreads = 16;
  std::vector<std::thread> threads;
  try {
    for (std::size_t t = 1; t < std::min(kFlushingThreads, files.size()); ++t) threads.emplace_back(flushRest);
  } catch (const std::system_error&) {
    // No more threads to be had: those started and this one flush them all.
  }
  flushRest();
  for (std::thread& thread : threads) thread.join();
  return codes;
}

// Unchecked, as UniqueHandle's: a file whose writes matter was flushed, or closed by Close().
RecordFile::~RecordFile() { const UniqueHandle owned(AsHandle(handle_)); }

std::int64_t RecordFile::Position() const {
  LONG high = 0;
  ::SetLastError(NO_ERROR);
  const DWORD low = ::SetFilePointer(AsHandle(handle_), 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR) throw IoError(LastError());
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low);
}

std::int64_t RecordFile::Size() const {
  DWORD high = 0;
  ::SetLastError(NO_ERROR);
  const DWORD low = ::GetFileSize(AsHandle(handle_), &high);
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) throw IoError(LastError());
  return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}

RecordFile::Facts RecordFile::FactsNow(bool withIdentity) const {
  return {withIdentity ? Identity() : std::nullopt, Size(), FilePermissions()};
}

std::optional<FileId> RecordFile::Identity() const { return IdentityOfHandle(AsHandle(handle_)); }

std::optional<std::uint64_t> RecordFile::Index() const { return IndexOfHandle(AsHandle(handle_)); }

void RecordFile::ReadRecord(std::span<std::uint8_t> record) {
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle_), record.data(), static_cast<DWORD>(record.size()), &got, nullptr))
    throw IoError(LastError());
  if (got != record.size()) throw IoError(kErrorReadBeyondEnd);
}

void RecordFile::WriteRecord(std::span<const std::uint8_t> record) {
  DWORD put = 0;
  if (!::WriteFile(AsHandle(handle_), record.data(), static_cast<DWORD>(record.size()), &put, nullptr))
    throw IoError(LastError());
  if (put != record.size()) throw IoError(kErrorDiskFull);
}

std::size_t RecordFile::ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle_), block.data(), static_cast<DWORD>(block.size()), &got, &at)) {
    // A read at a given offset of a file opened for plain I/O reports the end this way.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw IoError(LastError());
  }
  return got;
}

std::size_t RecordFile::WriteBlock(std::span<const std::uint8_t> block) {
  DWORD put = 0;
  if (!::WriteFile(AsHandle(handle_), block.data(), static_cast<DWORD>(block.size()), &put, nullptr))
    throw IoError(LastError());
  return put;
}

void RecordFile::Close() {
  UniqueHandle handle(AsHandle(std::exchange(handle_, kClosed)));
  if (!handle.Close()) throw IoError(LastError());
}

}  // namespace orvex::fs
