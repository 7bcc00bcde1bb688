// The record loop in blocks, on real files: files that end at and around block
// edges, a source that shrinks or grows between blocks, a write cut short at or
// inside a record of a block, and a read cut short under the reader; on fake
// files, calls that fail whole as on Windows. Each case leaves on disk what
// converting one record at a time would have left.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "fs/io_error.h"
#include "convert/record_blocks.h"
#include "records/adresy.h"
#include "records/unrolled_map.h"
#include "tests/support/converted.h"
#include "tests/support/error_code.h"
#include "tests/support/fake_record_file.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/record_by_record.h"
#include "tests/support/temp_folder.h"

namespace orvex::convert {
namespace {

using testing::Bytes;
using testing::ErrorCodeOf;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kIn = records::kAdresySourceSize;
constexpr std::size_t kOut = records::kAdresyTargetSize;

// Where blocks end for a large address file: the first block is one record,
// the rest hold the capacity.
constexpr std::size_t kCapacity = kBlockBytes / kIn;
constexpr std::size_t kFirstBlockRecords = 1;
constexpr std::size_t kFirstFullBlockEnd = kFirstBlockRecords + kCapacity;
// A source read in four blocks, the last half full.
constexpr std::size_t kChangeRecords = kFirstFullBlockEnd + kCapacity + kCapacity / 2;

Bytes Converted(const Bytes& source, std::size_t records) {
  return testing::Converted(records::kAdresyMap, source, records);
}

struct EdgeCase {
  const char* name;
  std::size_t records;
  std::size_t extraBytes;  // a piece of a record after the whole ones
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class BlockEdges : public ::testing::TestWithParam<EdgeCase> {};

// Every whole record once, in order, whatever block the file ends in; the bytes
// after them are not converted; progress is told once per block, not per record.
TEST_P(BlockEdges, EveryWholeRecordIsConvertedOnce) {
  TempFolder in, out;
  const std::size_t records = GetParam().records;
  const Bytes source = Pattern(records * kIn + GetParam().extraBytes, 21);
  WriteBytes(in / "A.DAT", source);
  std::vector<std::int64_t> progress;
  ConvertAdresy("A.DAT", in.dir(), out.dir(), [&](std::int64_t done) { progress.push_back(done); });

  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source, records));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), static_cast<std::int64_t>(records * kIn));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LE(progress.size(), 2 + 12 + records / kCapacity) << "one report per block and one at the end";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockEdges,
                         ::testing::Values(EdgeCase{"one_record", 1, 0}, EdgeCase{"one_block", kCapacity, 0},
                                           EdgeCase{"one_block_less_a_record", kCapacity - 1, 0},
                                           EdgeCase{"one_block_and_a_record", kCapacity + 1, 0},
                                           EdgeCase{"one_block_and_a_byte", kCapacity, 1},
                                           EdgeCase{"first_full_block", kFirstFullBlockEnd, 0},
                                           EdgeCase{"first_full_block_less_a_record", kFirstFullBlockEnd - 1, 0},
                                           EdgeCase{"first_full_block_and_a_record", kFirstFullBlockEnd + 1, 0},
                                           EdgeCase{"first_full_block_and_a_byte", kFirstFullBlockEnd, 1},
                                           EdgeCase{"first_full_block_and_all_but_a_byte", kFirstFullBlockEnd,
                                                    kIn - 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// A source that another program shortens or lengthens between two blocks: it
// is read up to the size it had at the start. Found shorter, it is an error
// (SourceShorter, 100) and nothing is put in place; what it gains is not read.
struct ChangeCase {
  const char* name;
  std::size_t records;      // in the source at the start
  std::size_t changeAfter;  // the change comes once this many records are done
  std::size_t newSize;      // bytes of the source after the change
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class SourceChangesBetweenBlocks : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SourceChangesBetweenBlocks, EndsAtItsWholeRecordsThen) {
  const ChangeCase& c = GetParam();
  TempFolder in, out;
  // What the source holds at any time is a beginning of `content`.
  const Bytes content = Pattern((kChangeRecords + 30) * kIn, 22);
  const std::string path = in / "A.DAT";
  WriteBytes(path, Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(c.records * kIn)));
  bool changed = false;
  const auto change = [&](std::int64_t done) {
    if (changed || done < static_cast<std::int64_t>(c.changeAfter * kIn)) return;
    changed = true;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    if (c.newSize < size) {
      std::filesystem::resize_file(path, c.newSize);
    } else {
      std::ofstream more(path, std::ios::binary | std::ios::app);
      more.write(reinterpret_cast<const char*>(content.data() + size), static_cast<std::streamsize>(c.newSize - size));
    }
  };
  const bool shorter = c.newSize < c.records * kIn;
  bool foundShorter = false;
  const int code = ErrorCodeOf([&] {
    try {
      ConvertAdresy("A.DAT", in.dir(), out.dir(), change);
    } catch (const fs::SourceShorter& error) {
      foundShorter = error.AtStart() == static_cast<std::int64_t>(c.records * kIn) &&
                     error.Now() == static_cast<std::int64_t>(c.newSize);
      throw;
    }
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(code, shorter ? fs::kErrorReadBeyondEnd : 0);
  EXPECT_EQ(foundShorter, shorter);
  if (shorter)
    EXPECT_EQ(testing::EntryCount(out.path()), 0u);
  else
    EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(content, c.records));
}

// Read in blocks that end at records 1, 1 + C, 1 + 2C and kChangeRecords
// (C the capacity): the change comes after the first or second block.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceChangesBetweenBlocks,
    ::testing::Values(
        ChangeCase{"shrinks_below_what_is_done", kChangeRecords, kFirstFullBlockEnd, 5 * kIn},
        ChangeCase{"shrinks_into_the_next_block", kChangeRecords, kFirstFullBlockEnd, (kFirstFullBlockEnd + 10) * kIn},
        ChangeCase{"shrinks_into_a_later_block", kChangeRecords, 1, (kFirstFullBlockEnd + 10) * kIn},
        ChangeCase{"shrinks_to_a_piece_of_a_record", kChangeRecords, 1, (kFirstFullBlockEnd + 10) * kIn + 300},
        ChangeCase{"shrinks_after_the_last_block", kChangeRecords, kChangeRecords, (kChangeRecords - 1) * kIn},
        ChangeCase{"grows_in_the_middle", kChangeRecords, kFirstFullBlockEnd, (kChangeRecords + 20) * kIn + 10},
        ChangeCase{"grows_after_the_last_block", kChangeRecords, kChangeRecords, (kChangeRecords + 5) * kIn},
        ChangeCase{"grows_from_one_record", 1, 1, 30 * kIn}),
    [](const auto& row) { return std::string(row.param.name); });

// Calls that meet a full disk or a bad sector: on Windows they fail whole and
// move nothing, on Linux they move what they can and give a short count. On
// fake files that fail either way, the block loop leaves the bytes and the error
// that the record loop leaves on the same files, and both are the ones below.
struct Outcome {
  int code;
  std::size_t targetBytes;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) { *out << "code " << o.code << ", " << o.targetBytes << " bytes"; }

struct CallFailureCase {
  const char* name;
  std::optional<std::size_t> room;     // target bytes the disk takes
  std::optional<std::size_t> badByte;  // the source byte that cannot be read
  Outcome wholeCalls;                  // Windows
  Outcome partialCounts;               // Linux
};

void PrintTo(const CallFailureCase& c, std::ostream* out) { *out << c.name; }

class CallFailures : public ::testing::TestWithParam<CallFailureCase> {};

// 40 records in blocks of at most 8: blocks start at records 0, 1, 9, 17, 25
// and 33. The source has 10 bytes more than its whole records.
constexpr std::size_t kRecords = 40;
constexpr std::size_t kSmallBlock = 8 * kIn;

TEST_P(CallFailures, LeaveWhatRecordByRecordLeaves) {
  const CallFailureCase& c = GetParam();
  const Bytes source = Pattern(kRecords * kIn + 10, 26);
  for (const testing::Failing failing : {testing::Failing::WholeCalls, testing::Failing::PartialCounts}) {
    const bool whole = failing == testing::Failing::WholeCalls;
    SCOPED_TRACE(whole ? "calls fail whole" : "calls give partial counts");
    const auto run = [&](const auto& loop) {
      testing::FakeRecordFile in(failing, source), out(failing);
      in.badByte = c.badByte;
      out.room = c.room;
      const int code = ErrorCodeOf([&] { loop(in, out); });
      return std::pair(Outcome{code, out.content.size()}, out.content);
    };
    const auto [blocks, blockTarget] = run([](auto& in, auto& out) {
      ConvertRecords(in, out, records::kAdresyMap, &records::ApplyUnrolledMap<records::kAdresyMap>, {}, kSmallBlock);
    });
    const auto [reference, referenceTarget] =
        run([](auto& in, auto& out) { testing::ConvertRecordByRecord(in, out, records::kAdresyMap); });

    EXPECT_EQ(blocks, reference);
    EXPECT_EQ(blocks, whole ? c.wholeCalls : c.partialCounts);
    EXPECT_EQ(blockTarget, referenceTarget);
    const Bytes expected = Converted(source, kRecords);
    EXPECT_TRUE(std::equal(blockTarget.begin(), blockTarget.end(), expected.begin()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallFailures,
    ::testing::Values(
        CallFailureCase{"disk_full_at_the_start", 0, {}, {112, 0}, {112, 0}},
        CallFailureCase{"disk_full_inside_the_first_record", 100, {}, {112, 0}, {101, 100}},
        CallFailureCase{"disk_full_at_a_block_edge", 9 * kOut, {}, {112, 9 * kOut}, {112, 9 * kOut}},
        CallFailureCase{"disk_full_at_a_record_inside_a_block", 10 * kOut, {}, {112, 10 * kOut}, {112, 10 * kOut}},
        CallFailureCase{
            "disk_full_inside_a_record_inside_a_block", 10 * kOut + 100, {}, {112, 10 * kOut}, {101, 10 * kOut + 100}},
        CallFailureCase{"disk_full_a_byte_short_of_the_end",
                        kRecords* kOut - 1,
                        {},
                        {112, (kRecords - 1) * kOut},
                        {101, kRecords* kOut - 1}},
        CallFailureCase{"disk_just_large_enough", kRecords* kOut, {}, {0, kRecords* kOut}, {0, kRecords* kOut}},
        CallFailureCase{"bad_sector_in_the_first_record", {}, 5, {23, 0}, {100, 0}},
        CallFailureCase{"bad_sector_at_a_record_inside_a_block", {}, 10 * kIn, {23, 10 * kOut}, {23, 10 * kOut}},
        CallFailureCase{
            "bad_sector_inside_a_record_inside_a_block", {}, 10 * kIn + 100, {23, 10 * kOut}, {100, 10 * kOut}},
        CallFailureCase{"bad_sector_in_the_last_record",
                        {},
                        kRecords* kIn - 1,
                        {23, (kRecords - 1) * kOut},
                        {100, (kRecords - 1) * kOut}},
        CallFailureCase{
            "bad_sector_after_the_whole_records", {}, kRecords* kIn + 5, {0, kRecords* kOut}, {0, kRecords* kOut}},
        CallFailureCase{
            "bad_sector_and_full_disk_in_one_block", 12 * kOut, 10 * kIn + 100, {23, 10 * kOut}, {100, 10 * kOut}}),
    [](const auto& row) { return std::string(row.param.name); });

#ifndef _WIN32
// A file size limit in a child process stops the target at a chosen byte: at a
// record boundary the next write is refused with the system's code (223, the
// file too large; 112 for a full disk), inside a record the short write of that
// record gives 101. The target folder is left as it was: no cut file under the
// data file's name, nothing of the file written aside.
struct LimitCase {
  const char* name;
  std::size_t records;
  std::size_t limit;  // bytes the target may hold
  int code;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class WriteCutShort : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WriteCutShort, LeavesTheFolderAsItWas) {
  const LimitCase& c = GetParam();
  TempFolder in, out;
  const Bytes source = Pattern(c.records * kIn, 23);
  WriteBytes(in / "A.DAT", source);
  EXPECT_EXIT(testing::ExitWithCodeOfConversionLimitedTo(c.limit, in.dir(), out.dir()),
              ::testing::ExitedWithCode(c.code), "");
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
}

// The first block holds 1 record, the second the rest of 20 (or the capacity).
INSTANTIATE_TEST_SUITE_P(
    Limits, WriteCutShort,
    ::testing::Values(
        LimitCase{"nothing_fits", 20, 0, 223}, LimitCase{"inside_the_first_record", 20, 100, 101},
        LimitCase{"at_a_block_edge", 20, kOut, 223}, LimitCase{"at_a_record_inside_a_block", 20, 10 * kOut, 223},
        LimitCase{"inside_a_record_inside_a_block", 20, 10 * kOut + 100, 101},
        LimitCase{"one_byte_short_of_a_block_edge", kFirstFullBlockEnd + 5, kFirstFullBlockEnd* kOut - 1, 101},
        LimitCase{"at_a_record_inside_a_full_block", kFirstFullBlockEnd, (kFirstBlockRecords + 9) * kOut, 223},
        LimitCase{"inside_a_record_inside_a_full_block", kFirstFullBlockEnd, (kFirstBlockRecords + 9) * kOut + 1, 101}),
    [](const auto& row) { return std::string(row.param.name); });

// A real disk that fills up inside a block: the target folder becomes a small
// file system in a child process with mounts of its own, with three pages left
// free. The write of the block that reaches the end stores what fits, which ends
// inside a record: 101, and the disk holds nothing but what it held before.
// The child exits with the error code, or kWrongTarget when the target's disk
// (gone with the child's mounts) holds anything else.
constexpr int kCannotStage = 77;
constexpr int kWrongTarget = 78;

void ExitWithCodeOfConversionOntoADiskWithRoomFor(std::size_t bytes, const std::string& in, const std::string& out) {
  if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") != 0)
    ::_exit(kCannotStage);
  const int filler = ::open((out + "FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::vector<char> page(4096, 'x');
  while (::write(filler, page.data(), page.size()) > 0) {
  }
  if (::ftruncate(filler, ::lseek(filler, 0, SEEK_CUR) - static_cast<off_t>(bytes)) != 0) ::_exit(kCannotStage);
  ::close(filler);
  const int code = ErrorCodeOf([&] { ConvertAdresy("A.DAT", in, out); });
  const bool right = fs::EntryNames(out) == std::vector<std::string>{"FILLER"};
  ::_exit(right ? code : kWrongTarget);
}

TEST(FullDisk, FillsUpInsideABlock) {
  TempFolder in, out;
  const Bytes source = Pattern(40 * kIn, 24);
  WriteBytes(in / "A.DAT", source);
  constexpr std::size_t room = 3 * 4096;  // 22 records and a piece of the 23rd, in the block from record 1
  const pid_t child = ::fork();
  if (child == 0) ExitWithCodeOfConversionOntoADiskWithRoomFor(room, in.dir(), out.dir());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no file system of its own can be mounted here");
  EXPECT_EQ(WEXITSTATUS(status), 101);
}

// Holds every read of one file until a thread of the test has let it go, through
// a file access permission watch; before the read numbered `cutAt` (from 1) the
// file is cut to `cutTo` bytes, so that the read finds it shorter than the end
// test before it did.
class ReadCutter {
 public:
  ReadCutter(const std::string& path, int cutAt, std::size_t cutTo) {
    watch_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (watch_ < 0) return;
    if (::fanotify_mark(watch_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path.c_str()) != 0) return;
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this, path, cutAt, cutTo] {
      for (int reads = 0;;) {
        pollfd waits[2] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) return;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t got = ::read(watch_, buffer, sizeof buffer);
        if (got <= 0) return;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (; FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
          if (++reads == cutAt) std::filesystem::resize_file(path, cutTo);
          const fanotify_response allow{event->fd, FAN_ALLOW};
          [[maybe_unused]] const ssize_t answered = ::write(watch_, &allow, sizeof allow);
          ::close(event->fd);
        }
      }
    });
    ready_ = true;
  }
  ~ReadCutter() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t told = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
    if (stop_ >= 0) ::close(stop_);
    if (watch_ >= 0) ::close(watch_);
  }
  bool ready() const { return ready_; }

 private:
  int watch_ = -1;
  int stop_ = -1;
  bool ready_ = false;
  std::thread thread_;
};

struct CutCase {
  const char* name;
  int cutAt;          // the read, counted from 1, before which the source is cut
  std::size_t cutTo;  // bytes left in the source
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class ReadCutUnderTheReader : public ::testing::TestWithParam<CutCase> {};

// A cut anywhere under the reader is the source found shorter than at its
// start (100), and the target folder is left as it was, whether the cut is
// inside a block's first record or further on.
TEST_P(ReadCutUnderTheReader, EndsAsRecordByRecord) {
  const CutCase& c = GetParam();
  TempFolder in, out;
  const Bytes source = Pattern(40 * kIn, 25);
  WriteBytes(in / "A.DAT", source);
  int code = -1;
  {
    ReadCutter cutter(in / "A.DAT", c.cutAt, c.cutTo);
    if (!cutter.ready()) ORVEX_CANNOT_STAGE_FAULT("file access permission watches are not available here");
    code = ErrorCodeOf([&] { ConvertAdresy("A.DAT", in.dir(), out.dir()); });
  }
  EXPECT_EQ(code, fs::kErrorReadBeyondEnd);
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
}

// The second read is the block of the 39 records from record 1.
INSTANTIATE_TEST_SUITE_P(Cuts, ReadCutUnderTheReader,
                         ::testing::Values(CutCase{"at_the_block_start", 2, 1 * kIn},
                                           CutCase{"inside_the_first_record", 2, 1 * kIn + 100},
                                           CutCase{"at_a_later_record", 2, 3 * kIn},
                                           CutCase{"inside_a_later_record", 2, 3 * kIn + 100},
                                           CutCase{"inside_the_last_record", 2, 40 * kIn - 1}),
                         [](const auto& row) { return std::string(row.param.name); });
#endif

}  // namespace
}  // namespace orvex::convert
