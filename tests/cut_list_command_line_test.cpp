// The texts a conversion cuts, on the command line: --detect counts them
// before converting (text, TSV, JSON), --cuts lists each after converting in
// UTF-8, and the summary counts them; the statuses stay as they were.
#include <string>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cli/command_line.h"
#include "cli/tsv_field.h"
#include "tests/support/command_line_run.h"
#include "tests/support/cut_address_file.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::RunWith;
using testing::TempFolder;
using testing::WriteBytes;

// The three output forms treat a file without cuts differently: the text form drops the bracket,
// while the TSV form still prints a 0 in its cut_texts column.
TEST(CutList, DetectCountsTheTextsTheConversionOfTheFilesKindWouldCut) {
  TempFolder in;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  // Zero-filled records have no text long enough to cut, so this file gets its record count and
  // nothing after it.
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  WriteBytes(in / "MAGAZYN.DAT", Bytes(699, 255));  // stock records: no texts
  const auto text = RunWith({"--detect", in / "ADRESY.DAT", in / "CZYSTE.DAT", in / "MAGAZYN.DAT"});
  EXPECT_EQ(text.status, kExitDone) << text.err;
  EXPECT_EQ(text.out, (in / "ADRESY.DAT") + ": 2055 bajtów: adresy (3 rekordy) (4 teksty zostaną obcięte)\n" +
                          (in / "CZYSTE.DAT") + ": 1370 bajtów: adresy (2 rekordy)\n" + (in / "MAGAZYN.DAT") +
                          ": 699 bajtów: magazyn (1 rekord)\n");
  const auto tsv = RunWith({"--detect", in / "ADRESY.DAT", in / "MAGAZYN.DAT", "--format=tsv"});
  // Each kind's column holds the whole records of that size that go into the file, and fits names
  // the kind that divides it evenly: 2055 bytes are 3 records of 685 with no rest, but also 2 of
  // 699 with a rest, so only adresy fits.
  EXPECT_EQ(tsv.out, "name\tentry\tsize\tadresy\tsprzedaz\tmagazyn\tzakupy\tpz\twyroby\tgenerator\tfits\tcut_texts\n" +
                         TsvField(in / "ADRESY.DAT") + "\tfile\t2055\t3\t0\t2\t0\t0\t0\t0\tadresy\t4\n" +
                         TsvField(in / "MAGAZYN.DAT") + "\tfile\t699\t1\t0\t1\t0\t0\t0\t0\tmagazyn\t0\n");
  const auto json = RunWith({"--detect", in / "ADRESY.DAT", "--format=json"});
  // The closing brace is part of the searched text, so cut_texts must be the last key of the
  // entry.
  EXPECT_NE(json.out.find("\"fits\": [\"adresy\"], \"cut_texts\": 4}"), std::string::npos) << json.out;
}

TEST(CutList, CutsWritesEveryCutInUtf8AndTheSummaryCountsThem) {
  TempFolder in, out, lists;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  const auto run =
      RunWith({"adresy", in / "ADRESY.DAT", in / "CZYSTE.DAT", "-t", out.path(), "--cuts", lists / "obciete.tsv"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // The whole of stderr is compared, so one more or one fewer line fails here. Two files are done,
  // but only one of them had cuts: 4 in 1 file.
  EXPECT_EQ(run.err, "gotowe (adresy): " + (in / "ADRESY.DAT") + "\n" + "gotowe (adresy): " + (in / "CZYSTE.DAT") +
                         "\n" + "orvex-convert: gotowe 2, pominięte 0, błędy 0, nieruszone 0\n" +
                         "orvex-convert: obcięte teksty: 4 w 1 pliku\n");
  std::string expected = "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n";
  // The lines must come in the table's order. CZYSTE.DAT is converted too, yet adds no line.
  for (const testing::ExpectedCut& cut : testing::kAddressFileCuts)
    expected += TsvField(in / "ADRESY.DAT") + "\t" + std::to_string(cut.record) + "\t" + std::to_string(cut.offset) +
                "\t" + std::to_string(cut.capacity) + "\t" + cut.text + "\t" + cut.kept + "\n";
  // Compared byte by byte, so the encoding, the line ends and the lack of a byte-order mark before
  // the heading are all checked.
  const Bytes list = ReadBytes(lists / "obciete.tsv");
  EXPECT_EQ(std::string(list.begin(), list.end()), expected);
}

TEST(CutList, ABatchThatCutNothingSaysNothingOfCutsAndTheListHasItsHeadingOnly) {
  TempFolder in, out, lists;
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  const auto run = RunWith({"adresy", in / "CZYSTE.DAT", "-t", out.path(), "--cuts", lists / "obciete.tsv"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // A list path repeated in a message could not match by accident: the file name is spelt with a
  // plain e, the searched word with ę.
  EXPECT_EQ(run.err.find("obcięte"), std::string::npos) << run.err;
  const Bytes list = ReadBytes(lists / "obciete.tsv");
  EXPECT_EQ(std::string(list.begin(), list.end()), "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n");
}

TEST(CutList, AListThatCannotBeMadeEndsTheRunUntouchedAndDetectTakesNoCuts) {
  TempFolder in, out;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  // The folder brak is not made beforehand, so the list has no place to be created in.
  const auto run = RunWith({"adresy", in / "ADRESY.DAT", "-t", out.path(), "--cuts", out / "brak" + "/x.tsv"});
  EXPECT_EQ(run.status, kExitUsage) << run.err;
  // An empty target shows that neither a result nor the folder brak was left behind.
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
  // This list could be created, as its folder exists, so the refusal comes from pairing the two
  // options.
  EXPECT_EQ(RunWith({"--detect", in / "ADRESY.DAT", "--cuts", out / "x.tsv"}).status, kExitUsage);
}

#ifndef _WIN32
// A file that fails after its texts were listed (-k: the batch goes on) leaves
// no line in the list: a full disk, staged as a small file system in a mount
// namespace of its own, takes the big file's result; the small ones around it
// are converted and listed.
TEST(CutList, AFileThatFailsLeavesNoLineAndTheFilesAroundItKeepTheirs) {
  TempFolder in, out, lists;
  WriteBytes(in / "A.DAT", testing::AddressFileWithCuts());
  Bytes big;
  for (int i = 0; i < 40; ++i) {  // 120 records, 67 kB of ORVEX-A records: more than the disk holds
    const Bytes three = testing::AddressFileWithCuts();
    big.insert(big.end(), three.begin(), three.end());
  }
  WriteBytes(in / "B.DAT", big);
  // C comes after the failure on purpose: it finds room only if the failed B does not keep the
  // disk full.
  WriteBytes(in / "C.DAT", testing::AddressFileWithCuts());
  constexpr int kCannotStage = 77, kAsExpected = 0, kNot = 1;
  // The mounts must stay out of the test process, so a child makes them. A failed EXPECT there
  // would not reach this process, so the child answers by its exit status, and ::_exit keeps it
  // from running on into the rest of the tests.
  const pid_t child = ::fork();
  if (child == 0) {
    // A mount namespace alone needs privileges; the second try adds a user namespace, in which an
    // ordinary user may be allowed to mount.
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
    // The tree is made private first, or the new mount could spread back to the parent's
    // namespace. Only the results go to the small disk; the list lies in another folder and has
    // room.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", out.path().c_str(), "tmpfs", 0, "size=48k") != 0)
      ::_exit(kCannotStage);
    const auto run = RunWith({"adresy", in / "A.DAT", in / "B.DAT", in / "C.DAT", "-t", out.path(), "-k", "--cuts",
                              lists / "obciete.tsv"});
    const bool failedB = run.err.find("błąd (adresy): " + (in / "B.DAT")) != std::string::npos;
    // 4 cuts from A and 4 from C; the 40 times 4 of B must not be counted.
    const bool counted = run.err.find("orvex-convert: obcięte teksty: 8 w 2 plikach\n") != std::string::npos;
    ::_exit(run.status == kExitFailed && failedB && counted ? kAsExpected : kNot);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status to read, so this is checked before the status is
  // used.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no file system of its own can be mounted here");
  EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
  std::string expected = "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n";
  // Records are numbered afresh in each file, so one table serves both, in the order of the
  // command line. The parent can read the list because it was written outside the child's mount.
  for (const char* name : {"A.DAT", "C.DAT"})
    for (const testing::ExpectedCut& cut : testing::kAddressFileCuts)
      expected += TsvField(in / name) + "\t" + std::to_string(cut.record) + "\t" + std::to_string(cut.offset) + "\t" +
                  std::to_string(cut.capacity) + "\t" + cut.text + "\t" + cut.kept + "\n";
  const Bytes list = ReadBytes(lists / "obciete.tsv");
  EXPECT_EQ(std::string(list.begin(), list.end()), expected);
}

// Both reports on a full disk: the conversion is done, and each report that
// could not be written is named, not only the first, with status 1.
TEST(CutList, BothReportsOnAFullDiskAreEachNamed) {
  TempFolder in, out, lists;
  WriteBytes(in / "A.DAT", testing::AddressFileWithCuts());
  constexpr int kCannotStage = 77, kAsExpected = 0, kNot = 1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
    // Here the small disk covers the folder of the reports, not the target, so the conversion
    // itself has room.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", lists.path().c_str(), "tmpfs", 0, "size=4k") != 0)
      ::_exit(kCannotStage);
    // Written after the mount, or it would lie hidden beneath it. With the page taken, a report's
    // file can still be created but cannot hold a byte, unlike a list that cannot be made at all,
    // which ends the run before converting.
    WriteBytes(lists / "FULL", Bytes(4096, 0));  // the one page the disk has
    const auto run =
        RunWith({"adresy", in / "A.DAT", "-t", out.path(), "--summary", lists / "s.tsv", "--cuts", lists / "c.tsv"});
    const bool summaryNamed =
        run.err.find("nie można zapisać podsumowania do " + (lists / "s.tsv")) != std::string::npos;
    const bool cutsNamed =
        run.err.find("nie można zapisać listy obciętych tekstów do " + (lists / "c.tsv")) != std::string::npos;
    // The 3 records of 685 bytes become 3 of 557, 1671 bytes in all: the result stays although the
    // status tells of a failure.
    const bool converted = ReadBytes(out / "A.DAT").size() == 3 * 557u;
    ::_exit(run.status == kExitFailed && summaryNamed && cutsNamed && converted ? kAsExpected : kNot);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no file system of its own can be mounted here");
  EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
}
#endif

}  // namespace
}  // namespace orvex::cli
