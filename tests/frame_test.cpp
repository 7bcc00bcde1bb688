// The record file frame on real files in a temporary folder: what it writes,
// the backups of in-place conversion, and what each real fault leaves on disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "convert/io_error.h"
#include "records/adresy.h"
#include "records/transfer.h"
#include "tests/support/temp_folder.h"

namespace orvex::convert {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kIn = records::kAdresySourceSize;
constexpr std::size_t kOut = records::kAdresyTargetSize;

// The expected ORVEX-A file for an ORVEX-B file: whole records only.
Bytes Converted(const Bytes& source) {
  Bytes target;
  for (std::size_t at = 0; at + kIn <= source.size(); at += kIn) {
    Bytes record(kOut, 0);
    records::ApplyMap(records::kAdresyMap, std::span(source).subspan(at, kIn), record);
    target.insert(target.end(), record.begin(), record.end());
  }
  return target;
}

int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.code();
  }
  return 0;
}

std::string Dir(const TempFolder& folder) { return folder.path() + "/"; }

int OpenDescriptors() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (::readdir(dir) != nullptr) ++count;
  ::closedir(dir);
  return count;
}

struct SizeCase {
  const char* name;
  std::size_t sourceBytes;
  std::size_t targetBytes;
};

class WholeRecords : public ::testing::TestWithParam<SizeCase> {};

// One target record per whole source record; bytes after the last whole record
// are not read; the target exists even when empty.
TEST_P(WholeRecords, TargetHoldsOneRecordPerWholeSourceRecord) {
  TempFolder in, out;
  const Bytes source = Pattern(GetParam().sourceBytes, 11);
  WriteBytes(in / "A.DAT", source);
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  const Bytes target = ReadBytes(out / "A.DAT");
  EXPECT_EQ(target.size(), GetParam().targetBytes);
  EXPECT_EQ(target, Converted(source));
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeRecords,
                         ::testing::Values(SizeCase{"empty", 0, 0}, SizeCase{"short_of_one", kIn - 1, 0},
                                           SizeCase{"two", 2 * kIn, 2 * kOut},
                                           SizeCase{"two_and_ten", 2 * kIn + 10, 2 * kOut},
                                           SizeCase{"three_and_hundred", 3 * kIn + 100, 3 * kOut}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Frame, CutsALongerExistingTarget) {
  TempFolder in, out;
  const Bytes source = Pattern(kIn, 1);
  WriteBytes(in / "A.DAT", source);
  WriteBytes(out / "A.DAT", Pattern(10 * kOut, 2));
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
}

TEST(InPlace, KeepsTheSourceUnderItsBackupName) {
  TempFolder folder;
  const Bytes source = Pattern(2 * kIn, 3);
  WriteBytes(folder / "A.DAT", source);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), source);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(source));
}

// A second in-place conversion converts the file itself and keeps its content
// under the next numbered backup; no earlier backup is touched.
TEST(InPlace, TakenBackupNameGivesNumberedBackups) {
  TempFolder folder;
  const Bytes first = Pattern(kIn, 4), second = Pattern(2 * kIn, 5), third = Pattern(3 * kIn, 6);
  WriteBytes(folder / "A.DAT_210", first);
  WriteBytes(folder / "A.DAT", second);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), first);
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_1"), second);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(second));

  WriteBytes(folder / "A.DAT_210_7", first);  // numbers follow the highest one there
  WriteBytes(folder / "A.DAT", third);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_8"), third);
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_1"), second);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(third));
}

// Two folder strings that name one folder (a link, "..", a doubled separator)
// convert in place: the source is never cut before it is read.
TEST(InPlace, OneFolderUnderTwoNamesIsRecognised) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "data");
  std::filesystem::create_directory_symlink(folder / "data", folder / "link");
  const Bytes source = Pattern(2 * kIn, 7);
  for (const std::string& targetDir :
       {folder / "link/", folder / "data/../data/", folder.path() + "//data/"}) {
    SCOPED_TRACE(targetDir);
    std::filesystem::remove_all(folder / "data");
    std::filesystem::create_directory(folder / "data");
    WriteBytes(folder / "data/A.DAT", source);
    ConvertAdresy("A.DAT", folder / "data/", targetDir);
    EXPECT_EQ(ReadBytes(folder / "data/A.DAT_210"), source);
    EXPECT_EQ(ReadBytes(folder / "data/A.DAT"), Converted(source));
  }
}

// A target that is the source file under another name in another folder is
// replaced by a new file; the source keeps its records.
TEST(Frame, TargetHardLinkedToTheSourceDoesNotCutIt) {
  TempFolder in, out;
  const Bytes source = Pattern(2 * kIn, 8);
  WriteBytes(in / "A.DAT", source);
  ASSERT_EQ(::link((in / "A.DAT").c_str(), (out / "A.DAT").c_str()), 0);
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
}

// Each fault ends with its code and leaves the disk as described.
TEST(Faults, MissingSourceOrFolders) {
  TempFolder in, out;
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("NONE.DAT", Dir(in), Dir(out)); }), 2);
  EXPECT_FALSE(Exists(out / "NONE.DAT"));
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", in / "missing/", Dir(out)); }), 3);

  const Bytes source = Pattern(kIn, 9);
  WriteBytes(in / "A.DAT", source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), out / "missing/"); }), 3);
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);

  // In place with no file: the rename fails, nothing is created.
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("NONE.DAT", Dir(in), Dir(in)); }), 2);
  EXPECT_FALSE(Exists(in / "NONE.DAT"));
  EXPECT_FALSE(Exists(in / "NONE.DAT_210"));
}

TEST(Faults, ReadOnlySourceIsRefusedEvenForRoot) {
  TempFolder in, out;
  const Bytes source = Pattern(kIn, 10);
  WriteBytes(in / "A.DAT", source);
  testing::MakeReadOnly(in / "A.DAT");
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_FALSE(Exists(out / "A.DAT"));

  // In place the rename has happened: the file stays under its backup name.
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(in)); }), 5);
  EXPECT_EQ(ReadBytes(in / "A.DAT_210"), source);
  EXPECT_FALSE(Exists(in / "A.DAT"));
}

TEST(Faults, ReadOnlyTargetOrAFolderThereIsRefused) {
  TempFolder in, out;
  const Bytes source = Pattern(kIn, 12);
  WriteBytes(in / "A.DAT", source);
  WriteBytes(out / "A.DAT", {1, 2, 3});
  testing::MakeReadOnly(out / "A.DAT");
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), (Bytes{1, 2, 3}));

  std::filesystem::create_directory(out / "B.DAT");
  WriteBytes(in / "B.DAT", source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("B.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_EQ(ReadBytes(in / "B.DAT"), source);
}

TEST(Faults, FullDiskGivesTheSystemCode) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kIn, 13));
  std::filesystem::create_symlink("/dev/full", out / "A.DAT");
  try {
    ConvertAdresy("A.DAT", Dir(in), Dir(out));
    FAIL() << "a write to a full disk succeeded";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 112);
    EXPECT_EQ(WithFullStop(e.what()), "I/O error 112.");
  }
}

// In a child process: converts A.DAT with files limited to `limit` bytes, and
// exits with the error code (0 when none).
void ExitWithCodeOfConversionLimitedTo(rlim_t limit, const std::string& in, const std::string& out) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{limit, limit};
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  ::_exit(ErrorCodeOf([&] { ConvertAdresy("A.DAT", in, out); }));
}

// A write that stores less than a record: the file size limit of a child process
// cuts the third record short. The two records before it stay written.
TEST(Faults, ShortWriteGivesDiskFull) {
  TempFolder in, out;
  const Bytes source = Pattern(3 * kIn, 14);
  WriteBytes(in / "A.DAT", source);
  EXPECT_EXIT(ExitWithCodeOfConversionLimitedTo(2 * kOut + 100, Dir(in), Dir(out)),
              ::testing::ExitedWithCode(101), "");
  const Bytes target = ReadBytes(out / "A.DAT");
  ASSERT_EQ(target.size(), 2 * kOut + 100);
  const Bytes expected = Converted(source);
  EXPECT_TRUE(std::equal(target.begin(), target.begin() + 2 * kOut, expected.begin()));
}

// A source that shrinks between the end test and the read of its second record.
// The read is held by a file access permission watch while the file is cut.
TEST(Faults, SourceShrinkingDuringTheRunGivesReadBeyondEnd) {
  TempFolder in, out;
  const Bytes source = Pattern(3 * kIn, 15);
  WriteBytes(in / "A.DAT", source);
  const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (watch < 0) GTEST_SKIP() << "file access permission watches are not available here";
  ASSERT_EQ(::fanotify_mark(watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, (in / "A.DAT").c_str()), 0);

  std::thread cutter([&] {
    for (int reads = 0; reads < 2;) {
      alignas(fanotify_event_metadata) char buffer[4096];
      ssize_t got = ::read(watch, buffer, sizeof buffer);
      if (got <= 0) return;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (; FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
        if (++reads == 2) ::truncate((in / "A.DAT").c_str(), static_cast<off_t>(kIn + 100));
        const fanotify_response allow{event->fd, FAN_ALLOW};
        ::write(watch, &allow, sizeof allow);
        ::close(event->fd);
      }
    }
  });
  const int code = ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); });
  cutter.join();
  ::close(watch);
  EXPECT_EQ(code, 100);
  EXPECT_EQ(ReadBytes(out / "A.DAT").size(), kOut);
}

// A path past the system's limits is refused before anything on disk changes:
// here the backup name would be longer than a file name may be.
TEST(Faults, BackupPathTooLongIsRefusedBeforeTheRename) {
  TempFolder folder;
  const std::string name(253, 'N');  // fits; with "_210" it does not
  const Bytes source = Pattern(kIn, 16);
  WriteBytes(folder / name, source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy(name, Dir(folder), Dir(folder)); }), 206);
  EXPECT_EQ(ReadBytes(folder / name), source);
  EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
}

TEST(Faults, FilesAreClosedWhenAnErrorLeaves) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * kIn, 17));
  std::filesystem::create_symlink("/dev/full", out / "A.DAT");
  const int before = OpenDescriptors();
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); }), 112);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), out / "missing/"); }), 3);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Frame, NamesWithSpacesPolishLettersAndColons) {
  TempFolder in, out;
  const std::string name = "Żółte adresy: 2024.DAT";
  const Bytes source = Pattern(2 * kIn, 18);
  std::filesystem::create_directory(in / "dane źródłowe");
  WriteBytes(in / ("dane źródłowe/" + name), source);
  ConvertAdresy(name, in / "dane źródłowe/", Dir(out));
  EXPECT_EQ(ReadBytes(out / name), Converted(source));
}

}  // namespace
}  // namespace orvex::convert
