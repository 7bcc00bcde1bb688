// Files of 4 GiB and more: the size check divides the whole 64-bit size, so a
// file whose low 32 bits happen to be a whole number of records is not taken
// for one, and the other way round. The files are sparse: nothing is written.
#ifdef _WIN32
#include "fs/windows_api.h"
#include <winioctl.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/kinds.h"
#include "app/messages.h"
#include "tests/support/panes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::TempFolder;

constexpr std::int64_t k4GiB = std::int64_t{1} << 32;

void MakeSparseFile(const std::string& path, std::int64_t size) {
#ifdef _WIN32
  const HANDLE file =
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD returned = 0;
  // Marked sparse where the file system can (NTFS), so that nothing is allocated.
  ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  const bool sized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  ASSERT_TRUE(sized) << "the file system cannot hold a sparse file of " << size;
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::ftruncate(fd, size), 0) << "the file system cannot hold a sparse file of " << size;
  ::close(fd);
#endif
}

// Kind numbers of the kinds whose files have a record size.
std::vector<int> KindsWithSizeCheck() {
  std::vector<int> kinds;
  for (const KindInfo& info : Kinds())
    if (info.sourceRecordSize != 0) kinds.push_back(info.kind);
  return kinds;
}

class LargeFileSize : public ::testing::TestWithParam<int> {};

// For every record size: a whole number of records past 4 GiB passes; a size
// whose low 32 bits alone are a whole number of records fails, as does one
// record and one byte past 4 GiB.
TEST_P(LargeFileSize, WholeSizeIsDividedNotItsLow32Bits) {
  const KindInfo& kind = *FindKind(GetParam());
  const auto record = static_cast<std::int64_t>(kind.sourceRecordSize);
  TempFolder folder;
  const std::string path = folder / "DANE.DAT";

  const std::int64_t whole = (k4GiB / record + 3) * record;  // low 32 bits: no whole number of records
  ASSERT_NE((whole % k4GiB) % record, 0) << "pick another size for record " << record;
  MakeSparseFile(path, whole);
  EXPECT_EQ(GetFileSize64(path), whole);
  EXPECT_TRUE(HasRecordSize(path, kind.kind));

  const std::int64_t wrappedWhole = k4GiB + 2 * record;  // low 32 bits: two records
  ASSERT_NE(wrappedWhole % record, 0);
  MakeSparseFile(path, wrappedWhole);
  EXPECT_FALSE(HasRecordSize(path, kind.kind));

  MakeSparseFile(path, whole + 1);
  EXPECT_FALSE(HasRecordSize(path, kind.kind));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LargeFileSize, ::testing::ValuesIn(KindsWithSizeCheck()),
                         [](const auto& row) { return std::string(FindKind(row.param)->name); });

// A 4 GiB file that is no whole number of address records gets the size
// question; No leaves it alone and creates no target.
TEST(LargeFileBatch, SizeQuestionForALargeFileOfTheWrongSize) {
  TempFolder source;
  TempFolder target;
  const std::int64_t size = k4GiB + 2 * 685;  // its low 32 bits alone would pass
  MakeSparseFile(source / "ADRESY.DAT", size);

  testing::ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No};
  const BatchSummary summary =
      ConvertSelected(ckAdresy, testing::AllSelected({source / "ADRESY.DAT"}), testing::Target(target.path()), dialogs);

  const std::vector<testing::Box> expected = {
      {messages::SizeQuestion("ADRESY.DAT"), messages::kTitleError, Icon::Warning, Buttons::YesNo}};
  EXPECT_EQ(dialogs.shown, expected);
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.done, 0);
  EXPECT_FALSE(testing::Exists(target / "ADRESY.DAT"));
  EXPECT_EQ(GetFileSize64(source / "ADRESY.DAT"), size);
}

}  // namespace
}  // namespace orvex::app
