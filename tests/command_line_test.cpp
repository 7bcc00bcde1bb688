// orvex-convert in-process: arguments, questions on the terminal, exit statuses.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "fs/windows_api.h"
#endif

#include "cli/command_line.h"
#include "orvex_version.h"
#include "tests/support/command_line_run.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

using Outcome = testing::CommandLineRun;
using testing::RunWith;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(in / "A.DAT", Pattern(2 * 685, 1)); }
  TempFolder in, out;
};

TEST_F(CommandLine, BadArgumentsTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"adresy", in / "A.DAT"},                                // no target
      {"adresy", "-t", out.path()},                            // no file
      {"faktury", in / "A.DAT", "-t", out.path()},             // unknown kind
      {"8", in / "A.DAT", "-t", out.path()},                   // kind out of range
      {"adresy", in / "A.DAT", "-t", out.path(), "-y", "-n"},  // both answers
      {"adresy", in / "A.DAT", "-t", out.path(), "--bogus"},
      {"adresy", in / "A.DAT", "-t", out.path(), "--wait", "-5"},    // a wait below 0
      {"adresy", in / "A.DAT", "-t", out.path(), "--wait", "pięć"},  // no number
  };
  for (const auto& args : cases) {
    const Outcome run = RunWith(args);
    EXPECT_EQ(run.status, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
}

// A report file is emptied before the batch: one that is a data file of the
// batch (a file named, its target, a backup in the target folder, under any name)
// or both reports in one file ends the run untouched, each such named.
TEST_F(CommandLine, AReportFileThatIsADataFileEndsTheRunUntouched) {
  const Bytes source = ReadBytes(in / "A.DAT");
  WriteBytes(out / "A.DAT", {5});
  WriteBytes(in / "A.DAT_210", {6});
  struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"-t", in.path(), "--summary", in / "A.DAT"}, "--summary " + in / "A.DAT"},            // the source, in place
      {{"-t", out.path(), "-y", "--cuts", out / "A.DAT"}, "--cuts " + out / "A.DAT"},         // its target
      {{"-t", in.path(), "--cuts", in / "A.DAT_210"}, "--cuts " + in / "A.DAT_210"},          // a backup
      {{"-t", out.path(), "--summary", in / "s", "--cuts", in / "s"}, "--summary i --cuts"},  // one file twice
#ifndef _WIN32
      {{"-t", out.path(), "--summary", out / "link"}, "--summary " + out / "link"},  // the source by a link
#endif
  };
#ifndef _WIN32
  std::filesystem::create_symlink(in / "A.DAT", out / "link");
#endif
  for (const auto& c : cases) {
    std::vector<std::string> args = {"adresy", in / "A.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = RunWith(args);
    EXPECT_EQ(run.status, kExitUsage) << run.err;
    EXPECT_NE(run.err.find("orvex-convert: " + c.named), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
    EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{5});
    EXPECT_EQ(ReadBytes(in / "A.DAT_210"), Bytes{6});
    EXPECT_FALSE(Exists(in / "s"));
  }
}

// The summary names the files in the order the command line did, whatever
// decided each: an empty file in place (nothing to do), one converted, one of
// no kind, and on the second run one converted before and its backup.
TEST_F(CommandLine, TheSummaryFollowsTheOrderOfTheFilesNamed) {
  WriteBytes(in / "B.DAT", {});
  WriteBytes(in / "C.TXT", Bytes(100, 1));
  const std::vector<std::string> names = {"C.TXT", "B.DAT", "A.DAT", "A.DAT_210"};
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> args = {"auto", "-t", in.path()};
    for (const std::string& name : names)
      if (run == 1 || name != "A.DAT_210") args.push_back(in / name);
    const Outcome outcome = RunWith(args);
    std::size_t from = 0;
    for (const std::string& name : names) {
      if (run == 0 && name == "A.DAT_210") continue;
      const std::size_t at = outcome.err.find(": " + (in / name) + (name == "A.DAT" && run == 0 ? "\n" : ":"), from);
      ASSERT_NE(at, std::string::npos) << name << " after " << from << ":\n" << outcome.err;
      from = at;
    }
  }
}

TEST_F(CommandLine, KindsListsEveryKindWithItsRecordSizes) {
  const Outcome run = RunWith({"--kinds"});
  EXPECT_EQ(run.status, kExitDone);
  for (const char* expected :
       {"copy", "adresy     685             557", "sprzedaz   5962            4642", "magazyn    699             463",
        "zakupy     4330            3941", "pz         5612            4332", "wyroby     2311            2075",
        "generator  5469            5341"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
}

TEST_F(CommandLine, ConvertsByWordOrNumberAndReportsWithVerbose) {
  for (const std::string kind : {"adresy", "ADRESY", "1"}) {
    const Outcome run = RunWith({kind, in / "A.DAT", "-t", out.path(), "-v", "-y"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadBytes(out / "A.DAT").size(), 2 * 557u);
  }
  const Outcome run = RunWith({"adresy", in / "A.DAT", "-t", out.path(), "-v", "-y"});
  EXPECT_EQ(run.out, "gotowe: " + (in / "A.DAT") + " -> " + (out / "A.DAT") + "\n");
}

// Without a terminal a question is answered No and the file is skipped (status 3);
// on a terminal the typed answer counts; -y and -n answer the overwrite question,
// shown only with -v.
TEST_F(CommandLine, QuestionsAnsweredOnTheTerminalOrByFlags) {
  WriteBytes(out / "A.DAT", {5});
  struct {
    std::vector<std::string> flags;
    std::string typed;
    bool interactive;
    int status;
    bool overwritten;
    bool shown;
  } const cases[] = {
      {{}, "", false, kExitSkipped, false, true},     {{}, "t\n", true, kExitDone, true, true},
      {{}, "nie\n", true, kExitSkipped, false, true}, {{"-n"}, "", true, kExitSkipped, false, false},
      {{"-y"}, "", false, kExitDone, true, false},    {{"-y", "-v"}, "", false, kExitDone, true, true},
  };
  for (const auto& c : cases) {
    WriteBytes(out / "A.DAT", {5});
    std::vector<std::string> args = {"adresy", in / "A.DAT", "-t", out.path()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Outcome run = RunWith(args, c.typed, c.interactive);
    EXPECT_EQ(run.status, c.status) << c.typed << run.err;
    EXPECT_EQ(ReadBytes(out / "A.DAT").size() == 2 * 557u, c.overwritten) << c.typed;
    EXPECT_EQ(run.err.find("Pytanie zasadnicze: Plik " + (out / "A.DAT") + " już istnieje!\n") != std::string::npos,
              c.shown)
        << run.err;
  }
}

TEST_F(CommandLine, CopyOntoItselfIsRefusedWithStatus3) {
  const Outcome run = RunWith({"copy", in / "A.DAT", "-t", in.path()});
  EXPECT_EQ(run.status, kExitSkipped);
  EXPECT_EQ(run.err, "Błąd: Nie można nadpisać pliku na siebie!\n  " + (in / "A.DAT") +
                         "\npominięto (copy): " + (in / "A.DAT") +
                         ": Nie można nadpisać pliku na siebie!\n"
                         "orvex-convert: gotowe 0, pominięte 1, błędy 0, nieruszone 0\n");
}

// A folder standing at the first file's target path: its target cannot be made,
// and the file after it is not touched. The error names its kind, the file and
// the target where it was met, says what became of it and how far the batch got.
TEST_F(CommandLine, IoErrorEndsWithItsTextAndStatus1) {
  WriteBytes(in / "B.DAT", Pattern(685, 2));
  std::filesystem::create_directory(out / "B.DAT");
  const Outcome run = RunWith({"adresy", in / "B.DAT", in / "A.DAT", "-t", out.path(), "-y"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("orvex-convert: błąd (adresy): " + in / "B.DAT" + ": plik docelowy " + out / "B.DAT" +
                         ": File access denied. Plik B.DAT nie został zmieniony. Gotowe pliki: 0, nietknięte: 1.\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(out / "A.DAT"));
}

TEST_F(CommandLine, FailedCopyGivesStatus1AfterTheRest) {
  WriteBytes(in / "B.DAT", Pattern(100, 2));
  std::filesystem::create_directory(out / "B.DAT");
  const Outcome run = RunWith({"copy", in / "B.DAT", in / "A.DAT", "-t", out.path()});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("Nie udało się skopiować pliku"), std::string::npos);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), ReadBytes(in / "A.DAT"));
}

// Relative file names are taken against the current folder.
TEST_F(CommandLine, RelativePathsAreMadeAbsolute) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(in.path());
  const Outcome run = RunWith({"adresy", "./A.DAT", "-t", out.path(), "-v"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "gotowe: " + (in / "A.DAT") + " -> " + (out / "A.DAT") + "\n");
}

// Anything else that ends the batch is reported with its text and status 1,
// never as an abort: here the terminal's input stream fails while a question waits.
TEST_F(CommandLine, AnyOtherErrorEndsWithItsTextAndStatus1) {
  WriteBytes(out / "A.DAT", {5});
  const std::vector<std::string> args = {"orvex-convert", "adresy", in / "A.DAT", "-t", out.path()};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream typed;
  typed.exceptions(std::ios::eofbit | std::ios::failbit);
  std::ostringstream output, errors;
  EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), typed, output, errors, true), kExitFailed);
  EXPECT_NE(errors.str().find("[t/N] orvex-convert: "), std::string::npos) << errors.str();
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{5});
}

#ifdef _WIN32
// Windows users ask for the help with "/?" and may write paths with forward slashes.
TEST_F(CommandLine, WindowsHelpAndForwardSlashes) {
  const Outcome help = RunWith({"/?"});
  EXPECT_EQ(help.status, kExitDone);
  EXPECT_NE(help.out.find("RODZAJ (słowo albo numer):"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("orvex-convert " ORVEX_VERSION "\n"), std::string::npos) << help.out;

  const auto forward = [](std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  };
  const Outcome run = RunWith({"adresy", forward(in / "A.DAT"), "-t", forward(out.path()), "-v"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "gotowe: " + (in / "A.DAT") + " -> " + (out / "A.DAT") + "\n");

  // Within one folder the folder strings are equal: in place, with its backup.
  const Outcome inPlace = RunWith({"adresy", forward(in / "A.DAT"), "-t", forward(in.path()), "-y"});
  EXPECT_EQ(inPlace.status, kExitDone) << inPlace.err;
  EXPECT_EQ(ReadBytes(in / "A.DAT_210").size(), 2 * 685u);
}

// A data file that another program holds open without sharing (ORVEX on
// another computer): the error names the file and says what to do, status 1,
// and nothing changes.
TEST_F(CommandLine, AFileHeldOpenElsewhereIsNamedWithWhatToDo) {
  const Bytes source = ReadBytes(in / "A.DAT");
  const std::string path = in / "A.DAT";
  const HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const Outcome run = RunWith({"adresy", in / "A.DAT", "-t", in.path(), "-y"});
  ::CloseHandle(held);
  EXPECT_EQ(run.status, kExitFailed);
  // One line: its kind, the file, the system's text, who may hold it, and that it is unchanged.
  EXPECT_NE(run.err.find("orvex-convert: błąd (adresy): " + path + ": I/O error 32. Plik " + path +
                         " jest otwarty w innym programie, być może w programie ORVEX na innym komputerze. " +
                         "Zamknij go tam i spróbuj ponownie. Plik A.DAT nie został zmieniony.\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
  EXPECT_EQ(testing::EntryCount(in.path()), 1u);
}
#else
// The file in the source folder is a link to the file of the same name in the
// target folder: the file is converted where it lies and keeps its ORVEX-B
// content under its backup name.
TEST_F(CommandLine, SourceLinkToTheTargetFileKeepsEveryRecord) {
  const Bytes records = ReadBytes(in / "A.DAT");
  std::filesystem::rename(in / "A.DAT", out / "A.DAT");
  std::filesystem::create_symlink(out / "A.DAT", in / "A.DAT");
  const Outcome run = RunWith({"adresy", in / "A.DAT", "-t", out.path(), "-y"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(ReadBytes(out / "A.DAT_210"), records);
  EXPECT_EQ(ReadBytes(out / "A.DAT").size(), 2 * 557u);
}
#endif

}  // namespace
}  // namespace orvex::cli
