// The file-system layer gives the same Windows error codes on every platform,
// whatever backend the build picked.
#include <filesystem>

#include <gtest/gtest.h>

#include "fs/file_layer.h"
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
  return testing::ErrorCodeOf([&] { RecordFile::OpenExisting(path); });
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
  testing::MakeReadOnly(folder / "A.DAT");
  EXPECT_EQ(OpenCode(folder / "A.DAT"), 5);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Bytes{1});
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), Bytes{2});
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
  RecordFile file = RecordFile::OpenExisting(folder / "A.DAT");
  EXPECT_EQ(file.Size(), 1370);
  file.Close();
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
      {"A.DAT", true, 10, false},   {"link", true, 10, true},          {"dangling", true, 0, true},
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

}  // namespace
}  // namespace orvex::fs
