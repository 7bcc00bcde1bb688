// The file-system layer gives the same Windows error codes on every platform,
// whatever backend the build picked.
#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/file_layer.h"
#include "fs/file_time.h"
#include "fs/io_error.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_folder.h"

namespace orvex::fs {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

int OpenCode(const std::string& path) {
  return testing::ErrorCodeOf([&] { RecordFile::OpenForReading(path); });
}

TEST(FileLayer, CodesOfFailedCalls) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1});
  WriteBytes(folder / "B.DAT", {2});
  EXPECT_EQ(Rename(folder / "A.DAT", folder / "B.DAT"), 183);  // never replaces
  EXPECT_EQ(CreateFolder(folder.path()), 183);
  EXPECT_EQ(RemoveFile(folder / "NONE.DAT"), 2);
  // A failed rename's code follows the path that failed.
  EXPECT_EQ(Rename(folder / "NONE.DAT", folder / "C.DAT"), 2);
  EXPECT_EQ(Rename(folder / "missing" + kSeparator + "A.DAT", folder / "C.DAT"), 3);
  EXPECT_EQ(Rename(folder / "A.DAT", folder / "missing" + kSeparator + "A.DAT"), 3);
  EXPECT_EQ(OpenCode(folder / "NONE.DAT"), 2);
  EXPECT_EQ(OpenCode(folder / "missing" + kSeparator + "A.DAT"), 3);
  EXPECT_EQ(OpenCode(folder.path()), 5);  // a folder is no record file
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Bytes{1});
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), Bytes{2});
  // The error names the file that the failed open named, its text unchanged.
  try {
    RecordFile::OpenForReading(folder / "NONE.DAT");
    ADD_FAILURE() << "opened a missing file";
  } catch (const IoError& error) {
    EXPECT_EQ(error.path(), folder / "NONE.DAT");
    EXPECT_STREQ(error.what(), "File not found");
  }
}

TEST(FileLayer, CopyOverwritesButNeverOntoItselfOrAReadOnlyFile) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1, 2});
  WriteBytes(folder / "B.DAT", {3});
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "B.DAT"), 0);
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), (Bytes{1, 2}));

  // The same file by another road: refused before the target is cut.
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder.path() + kSeparator + "." + kSeparator + "A.DAT"), 32);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), (Bytes{1, 2}));

  WriteBytes(folder / "C.DAT", {4});
  testing::MakeReadOnly(folder / "C.DAT");
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "C.DAT"), 5);
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), Bytes{4});
  EXPECT_EQ(CopyFile(folder / "NONE.DAT", folder / "D.DAT"), 2);
}

// A copy to a name found free takes it only while it is free: a file that
// came there is kept whole (183), and nothing is left aside; a free name is taken.
TEST(FileLayer, CopyToAFreeNameNeverReplacesAFileThatCameThere) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1, 2});
  WriteBytes(folder / "CAME.DAT", {9});
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "CAME.DAT", {}, TargetName::Free), 183);
  EXPECT_EQ(ReadBytes(folder / "CAME.DAT"), Bytes{9});
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "NEW.DAT", {}, TargetName::Free), 0);
  EXPECT_EQ(ReadBytes(folder / "NEW.DAT"), (Bytes{1, 2}));
  EXPECT_EQ(EntryNames(folder.path()).size(), 3u);
}

// Sizes and identities as the batch and the frame ask for them.
TEST(FileLayer, EntrySizeAndIdentity) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", Bytes(1370));
  EXPECT_EQ(EntrySize(folder / "A.DAT"), 1370);
  EXPECT_EQ(EntrySize(folder / "NONE.DAT"), -1);
  EXPECT_TRUE(FileExists(folder / "A.DAT"));
  EXPECT_FALSE(FileExists(folder.path()));
  EXPECT_TRUE(FolderExists(folder.path()));
  EXPECT_TRUE(SameEntry(folder.dir(), folder.dir() + "." + kSeparator));
  EXPECT_FALSE(SameEntry(folder / "A.DAT", folder.path()));
  // The numbers: one file's by two roads are equal, two files' differ.
  ASSERT_TRUE(IndexOf(folder / "A.DAT"));
  EXPECT_EQ(IndexOf(folder / "A.DAT"), IndexOf(folder.dir() + "." + kSeparator + "A.DAT"));
  EXPECT_TRUE(IndexesDiffer(folder / "A.DAT", folder.path()));
  EXPECT_FALSE(IndexesDiffer(folder / "A.DAT", folder / "NONE.DAT"));
  RecordFile file = RecordFile::OpenForReading(folder / "A.DAT");
  EXPECT_EQ(file.Size(), 1370);
  file.Close();
}

// Sets a file's last write time, in seconds since 1970, with the system's own
// call: the standard library's clock cannot hold a time after 2262.
void SetWriteTime(const std::string& path, std::int64_t seconds) {
#ifdef _WIN32
  const auto ticks = static_cast<std::uint64_t>(seconds * 10'000'000 + 116'444'736'000'000'000);
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time)) << path;
  ::CloseHandle(file);
#else
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
#endif
}

// A time that 64 bits of nanoseconds cannot hold (after 2262, before 1677: both
// legal on disk) is listed at the nearer end of their range, not wrapped round.
TEST(FileLayer, TimesBeyondNanosecondsAreHeldAtTheirEnds) {
  TempFolder folder;
  const struct {
    const char* name;
    std::int64_t seconds;  // since 1970
    std::int64_t listed;
  } cases[] = {
      {"2000.DAT", 946'684'800, 946'684'800'000'000'000},
      {"2400.DAT", 13'569'465'600, std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases) {
    WriteBytes(folder / c.name, Bytes(10));
    SetWriteTime(folder / c.name, c.seconds);
  }
  const auto listed = ListFiles(folder.path());
  ASSERT_TRUE(listed);
  for (const auto& c : cases) {
    const auto entry =
        std::find_if(listed->begin(), listed->end(), [&](const FileEntry& e) { return e.name == c.name; });
    ASSERT_NE(entry, listed->end()) << c.name;
    EXPECT_EQ(entry->modified, c.listed) << c.name;
  }
  // The early end, which ext4 cannot hold (it keeps nothing before 1901), and
  // the last nanosecond that still fits.
  EXPECT_EQ(SaturatedNanoseconds(-11'676'096'000, 1'000'000'000, 0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(SaturatedNanoseconds(9'223'372'036, 1'000'000'000, 854'775'806),
            std::numeric_limits<std::int64_t>::max() - 1);
  EXPECT_EQ(SaturatedNanoseconds(9'223'372'036, 1'000'000'000, 854'775'808), std::numeric_limits<std::int64_t>::max());
}

#ifndef _WIN32
// A link is an entry of its own: it exists, and counts as a file, also when it
// leads nowhere; it has the size of the file it leads to.
TEST(FileLayer, LinksAreEntries) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", Bytes(10));
  std::filesystem::create_symlink(folder / "A.DAT", folder / "link");
  std::filesystem::create_symlink(folder / "NONE.DAT", folder / "dangling");
  std::filesystem::create_directory_symlink(folder.path(), folder / "folder link");
  const struct {
    const char* name;
    bool file;
    std::int64_t size;
    bool link;
  } cases[] = {
      {"A.DAT", true, 10, false},       {"link", true, 10, true},       {"dangling", true, 0, true},
      {"folder link", false, 0, false}, {"NONE.DAT", false, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(folder / c.name), c.file) << c.name;
    EXPECT_EQ(EntrySize(folder / c.name), c.size) << c.name;
    EXPECT_EQ(IsLink(folder / c.name), c.link) << c.name;
  }
  EXPECT_EQ(RealPath(folder / "link"), RealPath(folder / "A.DAT"));
}
#endif

#ifndef _WIN32
// A full path is the path made absolute against the current folder and
// normalised by its text alone, whether or not it was full and normal already.
TEST(FileLayer, FullPathIsTheLexicalNormalOfTheAbsolutePath) {
  const std::filesystem::path here = std::filesystem::current_path();
  for (const std::string path : {"/a/b/C.DAT", "/a//b", "/a/./b", "/a/../b", "/a/b/.", "/a/b/..", "/a/b/", "/", "//a",
                                 "/a/.hidden", "/a/..b", "rel/X.DAT", "./X.DAT", "../X.DAT", "rel//X.DAT", "", "."}) {
    SCOPED_TRACE(path);
    const std::filesystem::path typed(path);
    EXPECT_EQ(FullPath(path), (typed.is_absolute() ? typed : here / typed).lexically_normal().string());
  }
}
#endif

// One look at an entry answers as each question's own call: files, folders,
// links of every kind, a pipe, a name with nothing there.
TEST(FileLayer, OneLookAnswersAsEachCall) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", Bytes(10));
  std::filesystem::create_directory(folder / "sub");
  std::vector<std::string> names = {"A.DAT", "sub", "NONE.DAT"};
#ifndef _WIN32
  std::filesystem::create_symlink(folder / "A.DAT", folder / "link");
  std::filesystem::create_symlink(folder / "NONE.DAT", folder / "dangling");
  std::filesystem::create_directory_symlink(folder / "sub", folder / "folder link");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "pipe", folder / "pipe link");
  names.insert(names.end(), {"link", "dangling", "folder link", "pipe", "pipe link"});
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = folder / name;
    const EntryLook look = LookAtEntry(path);
    EXPECT_EQ(look.exists, EntryExists(path));
    EXPECT_EQ(look.folder, FolderExists(path));
    EXPECT_EQ(look.link, IsLink(path));
    EXPECT_EQ(look.special, IsSpecialFile(path));
    EXPECT_EQ(look.size, EntrySize(path));
    EXPECT_EQ(look.IsFile(), FileExists(path));
  }
#ifndef _WIN32
  EXPECT_TRUE(LookAtEntry(folder / "pipe link").special);
  EXPECT_TRUE(LookAtEntry(folder / "dangling").link);
#endif
}

}  // namespace
}  // namespace orvex::fs
