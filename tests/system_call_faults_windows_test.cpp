// Faults of Windows calls that neither Wine nor a file system here stages on
// demand: another program that links the source under the target's name after
// every check of the paths and just before the target is opened for writing,
// another program that puts another file at a name converted in place after
// it was read, writes that fail whole at a full disk, as Windows' writes do
// (Wine's store what fits first, as Linux's do), or that store fewer bytes than
// they were given, a folder's search that breaks off midway, and a folder
// moved away while files are open in it, whose files Windows removes by their
// handles from where the folder is now (Wine by the paths they were opened
// by). The test program defines the import slots of CreateFileA, WriteFile,
// FindNextFileW, FlushFileBuffers, SetFileInformationByHandle and CloseHandle
// itself, so the file layer's calls reach the functions below before the
// system's; each passes its calls on unchanged until a test arms a fault.
#include "fs/windows_api.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "fs/aside_group.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/io_error.h"
#include "fs/windows_text.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_folder.h"

namespace {

using CreateFileAFunction = decltype(&::CreateFileA);
using WriteFileFunction = decltype(&::WriteFile);
using FindNextFileWFunction = decltype(&::FindNextFileW);
using FlushFileBuffersFunction = decltype(&::FlushFileBuffers);
using SetFileInformationByHandleFunction = decltype(&::SetFileInformationByHandle);
using CloseHandleFunction = decltype(&::CloseHandle);

struct WindowsFaults {
  // Before the next open for writing of exactly `linkedOnOpen`, the name leads
  // to `linkTarget` by a hard link (what stood there is removed).
  std::string linkedOnOpen;
  std::string linkTarget;
  // Writes store at most this many bytes each and report that count (0: no limit).
  DWORD writeLimit = 0;
  // Once this many bytes are written, every write fails whole with
  // ERROR_DISK_FULL and stores nothing (-1: never).
  std::int64_t bytesBeforeFull = -1;
  // The next search of a folder breaks off after this many further entries with
  // ERROR_NETNAME_DELETED, as when the server of a network drive goes away (-1: never).
  int findNextFailsAfter = -1;
  // At the next flush of a file's content to the disk (a result written
  // aside), another program tries to put its file `swapTarget` at
  // `swappedName`: by a rename over it, and by removing it and making a hard
  // link there. Each call's code is kept (0: it happened).
  std::string swappedName;
  std::string swapTarget;
  std::vector<int> swapCodes;
  // The folder `movedFrom` is now at `movedTo`: a file marked for removal by
  // its handle goes from `movedTo` when the handle closes, as on Windows.
  std::string movedFrom;
  std::string movedTo;
  std::map<HANDLE, std::wstring> removedOnClose;
  int removedByHandle = 0;
};

// The faults armed now; made on first use, so that a call before this file's
// objects are made finds none.
WindowsFaults& Faults() {
  static WindowsFaults armed;
  return armed;
}

// Arms faults for one scope and disarms them at its end.
class ArmedFaults {
 public:
  explicit ArmedFaults(WindowsFaults armed) { Faults() = std::move(armed); }
  ~ArmedFaults() { Faults() = {}; }
  ArmedFaults(const ArmedFaults&) = delete;
  ArmedFaults& operator=(const ArmedFaults&) = delete;
};

template <typename Function>
Function SystemFunction(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"),
                                                                             name)));
}

HANDLE WINAPI CreateFileAWithFaults(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                    DWORD disposition, DWORD flags, HANDLE model) {
  static const auto system = SystemFunction<CreateFileAFunction>("CreateFileA");
  WindowsFaults& faults = Faults();
  if ((access & GENERIC_WRITE) != 0 && !faults.linkedOnOpen.empty() && faults.linkedOnOpen == name) {
    faults.linkedOnOpen.clear();
    ::DeleteFileA(name);
    ::CreateHardLinkA(name, faults.linkTarget.c_str(), nullptr);
  }
  return system(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI WriteFileWithFaults(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  static const auto system = SystemFunction<WriteFileFunction>("WriteFile");
  WindowsFaults& faults = Faults();
  if (faults.writeLimit != 0) size = std::min(size, faults.writeLimit);
  if (faults.bytesBeforeFull >= 0 && size > faults.bytesBeforeFull) {
    // A call that does not fit fails as a whole and stores nothing.
    if (written != nullptr) *written = 0;
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  const BOOL ok = system(file, data, size, written, overlapped);
  if (ok && written != nullptr && faults.bytesBeforeFull > 0) faults.bytesBeforeFull -= *written;
  return ok;
}

BOOL WINAPI FlushFileBuffersWithFaults(HANDLE file) {
  static const auto system = SystemFunction<FlushFileBuffersFunction>("FlushFileBuffers");
  WindowsFaults& faults = Faults();
  if (!faults.swappedName.empty()) {
    const std::string name = std::exchange(faults.swappedName, {});
    const std::string copy = faults.swapTarget + ".copy";
    ::CopyFileA(faults.swapTarget.c_str(), copy.c_str(), FALSE);
    const auto code = [](BOOL done) { return done ? 0 : static_cast<int>(::GetLastError()); };
    faults.swapCodes.push_back(code(::MoveFileExA(copy.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)));
    faults.swapCodes.push_back(code(::DeleteFileA(name.c_str())));
    faults.swapCodes.push_back(code(::CreateHardLinkA(name.c_str(), faults.swapTarget.c_str(), nullptr)));
  }
  return system(file);
}

// The file's name, as the system opened it.
std::wstring NameOfHandle(HANDLE file) {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length = ::GetFinalPathNameByHandleW(file, path, MAX_PATH * 2, 0);
  const std::wstring opened(path, length < MAX_PATH * 2 ? length : 0);
  return opened.substr(opened.find_last_of(L'\\') + 1);
}

BOOL WINAPI SetFileInformationByHandleWithFaults(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size) {
  static const auto system = SystemFunction<SetFileInformationByHandleFunction>("SetFileInformationByHandle");
  WindowsFaults& faults = Faults();
  constexpr auto kDispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  const bool removal = (kind == FileDispositionInfo && static_cast<const FILE_DISPOSITION_INFO*>(info)->DeleteFile) ||
                       (kind == kDispositionEx && (*static_cast<const DWORD*>(info) & 0x1) != 0);
  if (!removal || faults.movedFrom.empty()) return system(file, kind, info, size);
  ++faults.removedByHandle;
  faults.removedOnClose[file] = orvex::fs::WideText(faults.movedTo) + L"\\" + NameOfHandle(file);
  return TRUE;
}

BOOL WINAPI CloseHandleWithFaults(HANDLE object) {
  static const auto system = SystemFunction<CloseHandleFunction>("CloseHandle");
  auto& marked = Faults().removedOnClose;
  const auto found = marked.find(object);
  if (found == marked.end()) return system(object);
  const std::wstring path = found->second;
  marked.erase(found);
  const BOOL closed = system(object);
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
  return closed;
}

BOOL WINAPI FindNextFileWWithFaults(HANDLE search, LPWIN32_FIND_DATAW data) {
  static const auto system = SystemFunction<FindNextFileWFunction>("FindNextFileW");
  int& left = Faults().findNextFailsAfter;
  if (left == 0) {
    left = -1;
    ::SetLastError(ERROR_NETNAME_DELETED);
    return FALSE;
  }
  if (left > 0) --left;
  return system(search, data);
}

}  // namespace

// The slots that every call of these functions in this program goes through.
extern "C" {
CreateFileAFunction __imp_CreateFileA = CreateFileAWithFaults;
WriteFileFunction __imp_WriteFile = WriteFileWithFaults;
FindNextFileWFunction __imp_FindNextFileW = FindNextFileWWithFaults;
FlushFileBuffersFunction __imp_FlushFileBuffers = FlushFileBuffersWithFaults;
SetFileInformationByHandleFunction __imp_SetFileInformationByHandle = SetFileInformationByHandleWithFaults;
CloseHandleFunction __imp_CloseHandle = CloseHandleWithFaults;
}

namespace orvex::convert {
namespace {

using testing::Bytes;
using testing::ErrorCodeOf;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The target is never opened for writing: the result is written aside and
// takes the target's name by a rename, so no open of the target can be the
// source; the source keeps every byte and the target holds the whole result.
TEST(LinkRace, TargetIsNeverOpenedForWriting) {
  const struct {
    const char* name;
    std::function<int(const TempFolder& in, const TempFolder& out)> action;
  } actions[] = {
      {"conversion",
       [](const TempFolder& in, const TempFolder& out) {
         return ErrorCodeOf([&] { ConvertAdresy("A.DAT", in.dir(), out.dir()); });
       }},
      {"copy", [](const TempFolder& in, const TempFolder& out) { return fs::CopyFile(in / "A.DAT", out / "A.DAT"); }},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    TempFolder in, out;
    const Bytes source = Pattern(3 * records::kAdresySourceSize + 5, 6);
    WriteBytes(in / "A.DAT", source);
    WriteBytes(out / "A.DAT", Bytes{1, 2, 3});
    WindowsFaults armed;
    armed.linkedOnOpen = out / "A.DAT";
    armed.linkTarget = in / "A.DAT";
    const ArmedFaults scope(armed);
    EXPECT_EQ(action.action(in, out), 0);
    EXPECT_FALSE(Faults().linkedOnOpen.empty()) << "the target was opened for writing";
    EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
    EXPECT_FALSE(fs::SameEntry(in / "A.DAT", out / "A.DAT"));
  }
}

// Another program tries to put another file at the name after the source was
// read, before the in-place step (at the result's flush): the file read is
// held sharing no deletion until it is renamed by its own handle, so that
// program's rename over it, its removal and its link there are all refused,
// and the conversion ends as if it never tried: the name the result, the
// backup the file that was read, the other file where it was.
TEST(LinkRace, InPlaceResultReplacesOnlyTheFileThatWasRead) {
  TempFolder folder, elsewhere;
  const Bytes source = Pattern(3 * records::kAdresySourceSize, 7), other = Bytes{9, 9, 9};
  WriteBytes(folder / "A.DAT", source);
  WriteBytes(elsewhere / "OTHER", other);
  WindowsFaults armed;
  armed.swappedName = folder / "A.DAT";
  armed.swapTarget = elsewhere / "OTHER";
  const ArmedFaults scope(armed);
  ConvertAdresy("A.DAT", folder.dir(), folder.dir());
  EXPECT_TRUE(Faults().swappedName.empty()) << "the other program never tried";
  EXPECT_EQ(Faults().swapCodes, (std::vector<int>{ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_ALREADY_EXISTS}));
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), testing::Converted(records::kAdresyMap, source));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), source);
  EXPECT_EQ(ReadBytes(elsewhere / "OTHER"), other);
  EXPECT_EQ(testing::EntryCount(folder.path()), 2u);
}

// Writes that store part of what they were given are gone on with: the copy is
// whole. A disk that fills up fails the copy with 112, also where the write
// that meets it fails whole, and also at its very first byte; never a success.
TEST(CopyWrites, ShortWritesGoOnAndAFullDiskIsNeverASuccess) {
  const Bytes content = Pattern((std::size_t{5} << 20) / 2 + 17, 36);
  const struct {
    const char* name;
    DWORD writeLimit;
    std::int64_t bytesBeforeFull;
    int code;
  } cases[] = {
      {"short writes", 4093, -1, 0},
      {"full at the first byte", 0, 0, 112},
      {"a whole piece that does not fit", 0, (std::int64_t{1} << 20) + 5, 112},
      {"short writes up to the full disk", 100'000, 1'000'000, 112},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteBytes(folder / "A.DAT", content);
    WindowsFaults armed;
    armed.writeLimit = c.writeLimit;
    armed.bytesBeforeFull = c.bytesBeforeFull;
    int code = 0;
    {
      const ArmedFaults scope(armed);
      code = fs::CopyFile(folder / "A.DAT", folder / "B.DAT");
    }
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(ReadBytes(folder / "B.DAT"), content);
    } else {
      // Written aside: a copy that does not fit leaves nothing behind.
      EXPECT_FALSE(testing::Exists(folder / "B.DAT"));
      EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
    }
    EXPECT_EQ(ReadBytes(folder / "A.DAT"), content);
  }
}

// A search that breaks off midway (a network drive whose server went away) is
// a failed listing with the system's code, never a folder that ends there.
TEST(FolderSearch, BrokenOffMidwayFailsTheListing) {
  TempFolder folder;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"}) WriteBytes(folder / name, Bytes{1});
  WindowsFaults armed;
  armed.findNextFailsAfter = 3;
  const ArmedFaults scope(armed);
  fs::ListingFailure failure;
  EXPECT_FALSE(fs::ListFiles(folder.path(), &failure));
  EXPECT_EQ(failure.code, ERROR_NETNAME_DELETED);
  EXPECT_TRUE(failure.midway);
  const auto whole = fs::ListFiles(folder.path());
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), 5u);
}

// Another program moves the target folder away while a group of files
// written aside waits in it (Wine lets a folder with open files be moved):
// every file that is not put in place, and the folder's lock, go by their
// handles from the folder where it is now. A group given up in a folder left
// where it was leaves nothing either, a read-only copy included (removed for
// real under Wine, the fake unarmed).
TEST(MovedFolder, FilesWrittenAsideGoByTheirHandlesWhereverTheFolderWent) {
  constexpr int kFiles = 20;
  const struct {
    const char* name;
    bool moved;
    bool placed;
    bool readOnly;
  } cases[] = {
      {"moved, then put in place", true, true, false},
      {"moved, then given up", true, false, true},
      {"given up where it was", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder source, root;
    const std::string folder = root / "T1", moved = root / "T1-moved";
    ASSERT_EQ(fs::CreateFolder(folder), 0);
    for (int i = 0; i < kFiles; ++i)
      WriteBytes(source / ("A" + std::to_string(i)), Pattern(1114, static_cast<std::uint32_t>(i)));
    if (c.readOnly) ::SetFileAttributesA((source / "A0").c_str(), FILE_ATTRIBUTE_READONLY);
    WindowsFaults armed;
    if (c.moved) armed.movedFrom = folder, armed.movedTo = moved;
    {
      const ArmedFaults scope(armed);
      {
        const auto lock = fs::FolderLock::TryTake(folder);
        ASSERT_TRUE(lock && lock->Held());
        fs::AsideGroup group;
        for (int i = 0; i < kFiles; ++i) {
          const std::string name = "A" + std::to_string(i);
          ASSERT_EQ(fs::CopyFile(source / name, fs::JoinPath(folder, name), {}, fs::TargetName::Free), 0);
        }
        ASSERT_EQ(group.Waiting(), std::size_t{kFiles});
        if (c.moved) {
          ASSERT_TRUE(::MoveFileExA(folder.c_str(), moved.c_str(), 0));
        }
        if (c.placed) {
          group.MakeDurable();
          while (group.Waiting() > 0) EXPECT_THROW(group.PlaceNext(), fs::IoError);
        }
        // Leaving: the group gives up what waits, then the lock lets go.
      }
      if (c.moved) {
        EXPECT_EQ(Faults().removedByHandle, kFiles + 1) << "each file and the lock by its handle";
      }
    }
    EXPECT_EQ(fs::EntryNames(c.moved ? moved : folder), std::vector<std::string>{});
    if (c.moved) {
      EXPECT_FALSE(testing::Exists(folder)) << "nothing came back at the old path";
    }
    if (c.readOnly) ::SetFileAttributesA((source / "A0").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
}  // namespace orvex::convert
