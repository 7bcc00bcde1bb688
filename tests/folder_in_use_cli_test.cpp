// The command line and a folder that another run changes: orvex-convert run as
// a child process, as a script or a second computer runs it, against this
// test's lock and against a second orvex-convert at the same moment.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "records/adresy.h"
#include "tests/support/child_process.h"
#include "tests/support/converted.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kAdresy = records::kAdresyMap.sourceSize;

TEST(FolderInUse, TheCommandLineEndsWith4NamingTheHolderAndTouchesNothing) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "into another folder");
    TempFolder in, out;
    const Bytes original = Pattern(2 * kAdresy, 5);
    WriteBytes(in / "A.DAT", original);
    WriteBytes(out / "summary.tsv", {'x'});
    const TempFolder& target = inPlace ? in : out;
    {
      const testing::ForeignLock other(target.path(), testing::OtherComputersRun());
      ASSERT_TRUE(other.Held());
      // With --wait the wait is told once first, the same holder named; -q tells nothing of it.
      for (const std::vector<std::string>& more :
           {std::vector<std::string>{}, {"--wait", "0.3"}, {"--wait", "0.3", "-q"}}) {
        SCOPED_TRACE(::testing::PrintToString(more));
        const bool toldOfTheWait = more.size() == 2;
        std::vector<std::string> args = {"auto",      in / "A.DAT",       "-t", target.path(), "-y",
                                         "--summary", out / "summary.tsv"};
        args.insert(args.end(), more.begin(), more.end());
        const testing::ChildRun run = RunConvert(args);
        EXPECT_EQ(run.status, kExitFolderInUse);
        EXPECT_EQ(run.err.rfind("orvex-convert: Folder " + target.dir() +
                                    " jest teraz zmieniany przez inny program: orvex-workbench.exe (4711), "
                                    "użytkownik jan, komputer BIURO-2, od ",
                                0),
                  0u)
            << run.err;
        EXPECT_NE(run.err.find(". Nic nie zostało zmienione. Spróbuj ponownie, gdy tamten skończy.\n"),
                  std::string::npos);
        const std::size_t waitLine = run.err.find(". Czekam, aż tamten skończy.\n");
        EXPECT_EQ(waitLine != std::string::npos, toldOfTheWait) << run.err;
        if (toldOfTheWait) {
          EXPECT_EQ(run.err.find('\n'), waitLine + std::string(". Czekam, aż tamten skończy.").size()) << run.err;
          EXPECT_EQ(run.err.find("Czekam", waitLine + 3), std::string::npos) << run.err;  // once
        }
        EXPECT_EQ(ReadBytes(in / "A.DAT"), original);
        EXPECT_FALSE(Exists(in / "A.DAT_210"));
        EXPECT_FALSE(Exists(out / "A.DAT"));
        EXPECT_EQ(ReadBytes(out / "summary.tsv"), Bytes{'x'});
      }
    }
    // Let go, the same command does its work.
    EXPECT_EQ(RunConvert({"auto", in / "A.DAT", "-t", target.path(), "-y"}).status, kExitDone);
    EXPECT_EQ(ReadBytes(target / "A.DAT"), testing::Converted(records::kAdresyMap, original));
  }
}

// What a kill between the two renames of a conversion in place left (the name
// missing, its original under the backup name, which is all a shell's "*"
// lists) is put back and converted only under the folder's lock: held by
// another run, nothing is renamed; let go, the same command finishes it.
TEST(FolderInUse, AnInterruptedConversionIsResumedOnlyUnderTheLock) {
  TempFolder data;
  const Bytes original = Pattern(3 * kAdresy, 6);
  WriteBytes(data / "A.DAT_210", original);
  for (const char* kind : {"auto", "adresy"}) {
    SCOPED_TRACE(kind);
    const testing::ForeignLock other(data.path(), testing::OtherComputersRun());
    ASSERT_TRUE(other.Held());
    EXPECT_EQ(RunConvert({kind, data / "A.DAT_210", "-t", data.path(), "-y"}).status, kExitFolderInUse);
    EXPECT_FALSE(Exists(data / "A.DAT"));
    EXPECT_EQ(ReadBytes(data / "A.DAT_210"), original);
  }
  EXPECT_EQ(RunConvert({"auto", data / "A.DAT_210", "-t", data.path(), "-y"}).status, kExitDone);
  EXPECT_EQ(ReadBytes(data / "A.DAT"), testing::Converted(records::kAdresyMap, original));
  EXPECT_EQ(ReadBytes(data / "A.DAT_210"), original);
  EXPECT_FALSE(Exists(data / "A.DAT_210_1"));
}

// Two `auto` runs in place on one folder at the same moment (a cron job and a
// person, two computers): every name is converted exactly once, its backup is
// its original, and a run that found the folder held says by whom. One run
// ends at once, the other waits for the folder and then finds it all done.
TEST(FolderInUse, TwoAutoRunsInPlaceAtOnceConvertEveryFileOnce) {
  constexpr int kFiles = 200;
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "both wait" : "neither waits");
    TempFolder data;
    std::vector<std::string> args = {"auto"};
    std::vector<Bytes> originals;
    for (int i = 0; i < kFiles; ++i) {
      originals.push_back(Pattern(static_cast<std::size_t>(1 + i % 3) * kAdresy, static_cast<std::uint32_t>(i)));
      WriteBytes(data / ("A" + std::to_string(i) + ".DAT"), originals.back());
      args.push_back(data / ("A" + std::to_string(i) + ".DAT"));
    }
    args.insert(args.end(), {"-t", data.path(), "-y"});
    if (wait) args.insert(args.end(), {"--wait", "120"});
    testing::ChildRun first, second;
    std::thread one([&] { first = RunConvert(args); });
    std::thread two([&] { second = RunConvert(args); });
    one.join();
    two.join();

    for (int i = 0; i < kFiles; ++i) {
      const std::string name = data / ("A" + std::to_string(i) + ".DAT");
      EXPECT_EQ(ReadBytes(name), testing::Converted(records::kAdresyMap, originals[static_cast<std::size_t>(i)]))
          << name;
      EXPECT_EQ(ReadBytes(name + "_210"), originals[static_cast<std::size_t>(i)]) << name;
      EXPECT_FALSE(Exists(name + "_210_1")) << name;
    }
    EXPECT_EQ(testing::EntryCount(data.path()), static_cast<std::size_t>(2 * kFiles));
    for (const testing::ChildRun* run : {&first, &second}) {
      if (run->status == kExitFolderInUse) {
        EXPECT_FALSE(wait);
        EXPECT_NE(run->err.find(" jest teraz zmieniany przez inny program: orvex-convert"), std::string::npos)
            << run->err;
      } else {
        // The one that converted, or the one that waited and found every
        // file converted before (left as it is, status 3).
        EXPECT_TRUE(run->status == kExitDone || run->status == kExitSkipped) << run->status << run->err;
      }
    }
    EXPECT_TRUE(first.status == kExitDone || second.status == kExitDone);
  }
}

}  // namespace
}  // namespace orvex::cli
