// The file-system layer gives the same Windows error codes on every platform,
// whatever backend the build picked.
#include <gtest/gtest.h>

#include "convert/fs.h"
#include "convert/io_error.h"
#include "tests/support/temp_folder.h"

namespace orvex::fs {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

int OpenCode(const std::string& path) {
  try {
    RecordFile::OpenExisting(path);
  } catch (const convert::IoError& e) {
    return e.code();
  }
  return 0;
}

TEST(FileLayer, CodesOfFailedCalls) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1});
  WriteBytes(folder / "B.DAT", {2});
  EXPECT_EQ(Rename(folder / "A.DAT", folder / "B.DAT"), 183);  // never replaces
  EXPECT_EQ(CreateFolder(folder.path()), 183);
  EXPECT_EQ(RemoveFile(folder / "NONE.DAT"), 2);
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
  RecordFile file = RecordFile::OpenExisting(folder / "A.DAT");
  EXPECT_EQ(file.Size(), 1370);
  EXPECT_EQ(file.Identity(), IdentityOf(folder / "A.DAT"));
  file.Close();
}

}  // namespace
}  // namespace orvex::fs
