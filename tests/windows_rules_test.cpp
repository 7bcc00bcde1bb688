// Rules that only Windows has: drive roots, names that differ in letter case only
// naming one file, and files that another program holds open.
#include "fs/windows_api.h"

#include <random>

#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/batch_texts.h"
#include "app/folder_strings.h"
#include "app/messages.h"
#include "convert/converters.h"
#include "fs/io_error.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/panes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::AllSelected;
using testing::Box;
using testing::Bytes;
using testing::Pattern;
using testing::ReadBytes;
using testing::ScriptedDialogs;
using testing::Target;
using testing::WriteBytes;

// Both panes at the root of a drive, the state the window starts in: both folder
// strings end in two backslashes and compare equal, and every path and text
// formed from them carries the doubled backslash.
// A file of its own at the root of the temporary folder's drive, removed with
// its backups afterwards.
class DriveRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    drive = testing::TempFolder().path().substr(0, 3);  // "C:\"
    name = "orvex-root-" + std::to_string(std::random_device()()) + ".DAT";
    try {
      WriteBytes(drive + name, source);
    } catch (const std::exception&) {
      GTEST_SKIP() << "the root of " << drive << " is not writable here";
    }
  }
  void TearDown() override {
    for (const std::string suffix : {"", "_210"}) fs::RemoveFile(drive + name + suffix);
  }

  const Bytes source = Pattern(2 * 685, 1);
  std::string drive;
  std::string name;
};

TEST_F(DriveRoot, ConverterAsksWithTheDoubledBackslashAndConvertsInPlace) {
  const SelectedFile file = SplitSelectedPath(drive + name);
  ASSERT_EQ(file.sourceDir, drive + "\\");
  ASSERT_EQ(file.sourceDir, FolderString(drive));

  ScriptedDialogs dialogs;
  ConvertSelected(ckAdresy, AllSelected({drive + name}), Target(drive), dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Plik " + drive + "\\" + name + " już istnieje!\rCzy na pewno go nadpisać?!");
  EXPECT_EQ(ReadBytes(drive + name + "_210"), source);
  EXPECT_EQ(ReadBytes(drive + name).size(), 2 * 557u);
}

TEST_F(DriveRoot, CopyOntoItselfIsRefused) {
  ScriptedDialogs dialogs;
  ConvertSelected(ckCopy, AllSelected({drive + name}), Target(drive), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{{messages::CopyOntoItself(drive + "\\" + name), messages::kTitleError,
                                              Icon::Warning, Buttons::YesNo}}));
  EXPECT_EQ(ReadBytes(drive + name), source);
}

// Backups of earlier conversions written in another letter case hold their
// names: the next free number is taken, and no backup is replaced.
TEST(InPlace, BackupsInAnotherLetterCaseAreNotReplaced) {
  testing::TempFolder folder;
  WriteBytes(folder / "a.dat_210", {1});
  WriteBytes(folder / "a.dat_210_1", {2});
  const Bytes source = Pattern(2 * 685, 3);
  WriteBytes(folder / "A.DAT", source);
  convert::ConvertAdresy("A.DAT", folder.dir(), folder.dir());
  EXPECT_EQ(ReadBytes(folder / "a.dat_210"), Bytes{1});
  EXPECT_EQ(ReadBytes(folder / "a.dat_210_1"), Bytes{2});
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_2"), source);
  EXPECT_EQ(ReadBytes(folder / "A.DAT").size(), 2 * 557u);
}

// Another program holding a file open, sharing the given access with others.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD share)
      : handle_(::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() { ::CloseHandle(handle_); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

using testing::ErrorCodeOf;

// A source that another program holds without sharing it at all cannot be
// opened for the conversion: the system's code, and no target is created. (One
// held with reads shared converts: the source is only read.)
TEST(HeldByAnotherProgram, SourceSharingNothingGivesTheSystemsCode) {
  testing::TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(685, 4));
  const HeldOpen other(in / "A.DAT", 0);
  ASSERT_TRUE(other.held());
  const int code = ErrorCodeOf([&] { convert::ConvertAdresy("A.DAT", in.dir(), out.dir()); });
  EXPECT_EQ(code, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(fs::WithFullStop(fs::IoErrorText(code)), "I/O error 32.");
  EXPECT_FALSE(testing::Exists(out / "A.DAT"));
}

// In place, a file whose rename fails because another program holds it: the
// rename's own code ends the conversion, and nothing on disk changes.
TEST(HeldByAnotherProgram, InPlaceRenameRefusedEndsWithItsCode) {
  testing::TempFolder folder;
  const Bytes source = Pattern(2 * 685, 5);
  WriteBytes(folder / "A.DAT", source);
  {
    const HeldOpen other(folder / "A.DAT", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(ErrorCodeOf([&] { convert::ConvertAdresy("A.DAT", folder.dir(), folder.dir()); }),
              ERROR_SHARING_VIOLATION);
  }
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), source);
  EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
}

// A data file held open without sharing (ORVEX on another computer, say): the
// conversion, in place too, ends with the system's text, the file's name and
// what to do about it; the copy says the same in its box. Nothing changes.
TEST(HeldByAnotherProgram, TheBatchNamesTheFileAndSaysWhoMayHoldIt) {
  for (const bool inPlace : {false, true}) {
    for (const TConversionKind kind : {ckAdresy, ckCopy}) {
      if (inPlace && kind == ckCopy) continue;  // a copy onto itself is refused before any open
      SCOPED_TRACE(std::string(inPlace ? "in place, " : "to another folder, ") +
                   (kind == ckCopy ? "copy" : "conversion"));
      testing::TempFolder in, out;
      const std::string& targetFolder = inPlace ? in.path() : out.path();
      const Bytes source = Pattern(2 * 685, 7);
      WriteBytes(in / "A.DAT", source);
      const HeldOpen other(in / "A.DAT", 0);
      ASSERT_TRUE(other.held());
      ScriptedDialogs dialogs;
      const std::string said = "I/O error 32.\r" + messages::HeldOpenElsewhere(in / "A.DAT");
      if (kind == ckCopy) {
        ConvertSelected(kind, AllSelected({in / "A.DAT"}), Target(targetFolder), dialogs);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  messages::CopyFailedBox(ERROR_SHARING_VIOLATION, said, out / "A.DAT", in / "A.DAT"));
      } else {
        try {
          ConvertSelected(kind, AllSelected({in / "A.DAT"}), Target(targetFolder), dialogs);
          ADD_FAILURE() << "the conversion ended well";
        } catch (const BatchError& error) {
          EXPECT_EQ(error.code(), ERROR_SHARING_VIOLATION);
          EXPECT_EQ(error.ErrorText(), said);
        }
      }
      EXPECT_EQ(testing::EntryCount(in.path()), 1u);
      EXPECT_EQ(testing::EntryCount(out.path()), 0u);
    }
  }
  // Once the other program has let go, nothing is left of the attempt.
  testing::TempFolder folder;
  const Bytes source = Pattern(685, 8);
  WriteBytes(folder / "A.DAT", source);
  { const HeldOpen other(folder / "A.DAT", 0); }
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), source);
}

// A name of 200 characters with Polish letters is listed, found by name,
// measured and converted. (On Windows the names may reach 255 characters; a
// Linux file system under Wine holds 255 bytes, here 249.)
TEST(LongNames, TwoHundredCharactersWithPolishLettersAreListedAndConverted) {
  std::string name;
  for (int i = 0; i < 49; ++i) name += "żabi";
  name += ".DAT";
  testing::TempFolder in, out;
  const Bytes source = Pattern(3 * 685, 9);
  WriteBytes(in / name, source);
  const auto listed = fs::ListFiles(in.path());
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().name, name);
  EXPECT_EQ(listed->front().size, static_cast<std::int64_t>(source.size()));
  ASSERT_TRUE(fs::FileEntryOf(in.path(), name));
  EXPECT_EQ(fs::FileEntryOf(in.path(), name)->name, name);
  EXPECT_EQ(fs::EntryNames(in.path()), std::vector<std::string>{name});
  ScriptedDialogs dialogs;
  ConvertSelected(ckAdresy, AllSelected({in / name}), Target(out.path()), dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ReadBytes(out / name), testing::Converted(records::kAdresyMap, source));
}

// The system counts a path's length in UTF-16 units, not in the bytes of the
// program's code page: 200 Polish letters fit, 260 do not.
TEST(PathLimit, CountsCharactersNotBytes) {
  std::string fits = "C:\\";
  for (int i = 0; i < 200; ++i) fits += "ż";
  EXPECT_TRUE(fs::PathFits(fits));
  std::string tooLong = "C:\\";
  for (int i = 0; i < 260; ++i) tooLong += i == 130 ? "\\" : "ą";
  EXPECT_FALSE(fs::PathFits(tooLong));
}

}  // namespace
}  // namespace orvex::app
