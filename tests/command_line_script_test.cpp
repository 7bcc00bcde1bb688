// orvex-convert as scripts run it, as a child process: one answer per question,
// safe to run twice, a summary of every file, going on after an error, names
// and the target folder checked first, output that can fail.
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>
#endif

#include "app/cut_list.h"
#include "app/text_cuts.h"
#include "cli/command_line.h"
#include "tests/support/child_process.h"
#include "tests/support/command_line_run.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::ChildOutput;
using testing::ChildRun;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;
using testing::WriteBytes;

// The summary's line of the texts cut in one address file.
std::string CutLineOf(const std::string& addressFile) {
  return "orvex-convert: obcięte teksty: " + app::TextsInFiles(app::TextCutsInFile(addressFile, app::ckAdresy), 1) +
         "\n";
}

constexpr std::size_t kAdresy = 685, kAdresyA = 557, kMagazyn = 699;

// Every entry of a folder with its bytes: what a run changed, or did not.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
  std::map<std::string, Bytes> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    entries[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return entries;
}

// The names of a folder's files as the shell's "FOLDER/*" gives them.
std::vector<std::string> Everything(const TempFolder& folder) {
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : Snapshot(folder.path())) paths.push_back(folder / name);
  return paths;
}

std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& files,
                              const std::vector<std::string>& tail) {
  head.insert(head.end(), files.begin(), files.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A path as a tab-separated field and a JSON string hold it: a backslash (the
// Windows separator) doubled.
std::string Escaped(const std::string& path) {
  std::string escaped;
  for (const char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return escaped;
}
std::string TsvPath(const std::string& path) { return Escaped(path); }
std::string JsonPath(const std::string& path) { return Escaped(path); }

// The summary at the end of the error stream, from its first line on.
std::string SummaryFrom(const std::string& err, const std::string& firstLine) {
  const std::size_t at = err.find(firstLine);
  return at == std::string::npos ? "(no summary in: " + err + ")" : err.substr(at);
}

// The README's one command for a data folder, in place, run twice: the first
// converts every file (the empty one needs nothing), the second finds the
// backups and the files converted before and changes nothing; both end with 0.
// On Windows the program's own wildcards name the files, exactly: "*.DAT" never
// takes "ADRESY.DAT_210", and "*" names the backups only to leave them alone.
TEST(ScriptRun, DataFolderInPlaceTwiceTheSecondRunChangesNothing) {
  TempFolder data;
  WriteBytes(data / "ADRESY.DAT", Pattern(2 * kAdresy, 1));
  WriteBytes(data / "MAGAZYN.DAT", Pattern(3 * kMagazyn, 2));
  WriteBytes(data / "PUSTY.DAT", {});
#ifdef _WIN32
  const std::vector<std::vector<std::string>> runs = {{data / "*.DAT"}, {data / "*.DAT"}, {data / "*"}};
#else
  const std::vector<std::vector<std::string>> runs = {Everything(data), {}, {}};
#endif
  const ChildRun first = RunConvert(Args({"auto"}, runs[0], {"-t", data.path(), "-y"}));
  ASSERT_EQ(first.status, kExitDone) << first.err;
  EXPECT_EQ(ReadBytes(data / "ADRESY.DAT_210"), Pattern(2 * kAdresy, 1));
  EXPECT_EQ(ReadBytes(data / "ADRESY.DAT").size(), 2 * kAdresyA);
  EXPECT_FALSE(Exists(data / "PUSTY.DAT_210"));
  const auto converted = Snapshot(data.path());
  EXPECT_EQ(converted.size(), 5u);

  for (std::size_t again = 1; again < runs.size(); ++again) {
#ifdef _WIN32
    const std::vector<std::string> files = runs[again];
#else
    const std::vector<std::string> files = Everything(data);
#endif
    const ChildRun second = RunConvert(Args({"auto"}, files, {"-t", data.path(), "-y"}));
    EXPECT_EQ(second.status, kExitDone) << second.err;
    EXPECT_EQ(Snapshot(data.path()), converted) << second.err;
    EXPECT_NE(second.err.find("nie ruszono: " + (data / "ADRESY.DAT") +
                              ": skonwertowany wcześniej, obok leży ADRESY.DAT_210"),
              std::string::npos)
        << second.err;
    if (files.size() > 1 || files[0].ends_with("*")) {
      EXPECT_NE(second.err.find("nie ruszono: " + (data / "ADRESY.DAT_210") + ": kopia zapasowa"), std::string::npos)
          << second.err;
    }
  }
  // --again converts a file beside its backup: here ORVEX-B content put back by
  // hand; the earlier backup is kept.
  WriteBytes(data / "ADRESY.DAT", Pattern(kAdresy, 21));
  const ChildRun forced = RunConvert({"auto", data / "ADRESY.DAT", "-t", data.path(), "-y", "--again"});
  EXPECT_EQ(forced.status, kExitDone) << forced.err;
  EXPECT_EQ(ReadBytes(data / "ADRESY.DAT_210_1"), Pattern(kAdresy, 21));
  EXPECT_EQ(ReadBytes(data / "ADRESY.DAT_210"), Pattern(2 * kAdresy, 1));
}

// The same from the backup folder into the emptied data folder: run again with
// -y, every file is written once more with the same bytes, and the run ends with 0.
TEST(ScriptRun, DataFolderFromItsBackupFolderTwiceEndsWith0) {
  TempFolder backup, data;
  WriteBytes(backup / "ADRESY.DAT", Pattern(2 * kAdresy, 3));
  WriteBytes(backup / "PUSTY.DAT", {});
  for (int run = 0; run < 2; ++run) {
    const ChildRun converted = RunConvert(Args({"auto"}, Everything(backup), {"-t", data.path(), "-y"}));
    EXPECT_EQ(converted.status, kExitDone) << converted.err;
    EXPECT_EQ(ReadBytes(data / "ADRESY.DAT").size(), 2 * kAdresyA);
    EXPECT_EQ(testing::EntryCount(data.path()), 2u);
  }
}

// A file named twice, under one name or another, is converted once: in place a
// second conversion would turn its converted content into a second backup.
TEST(ScriptRun, AFileNamedTwiceIsConvertedOnce) {
  TempFolder data;
  WriteBytes(data / "A.DAT", Pattern(2 * kAdresy, 4));
  const ChildRun run =
      RunConvert({"adresy", data / "A.DAT", data.path() + "/./A.DAT", data / "A.DAT", "-t", data.path(), "-y"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(ReadBytes(data / "A.DAT_210"), Pattern(2 * kAdresy, 4));
  EXPECT_FALSE(Exists(data / "A.DAT_210_1"));
  EXPECT_NE(run.err.find("orvex-convert: gotowe 1, pominięte 0, błędy 0, nieruszone 0\n"), std::string::npos)
      << run.err;
}

// -y and -n answer whether to overwrite; whether to convert a file of the wrong
// size is answered by --any-size, and otherwise such a file is skipped (3). Here
// a stock file (3 records of 699 bytes) is named as addresses onto an existing target.
TEST(ScriptRun, OneAnswerPerQuestion) {
  TempFolder in, out;
  const Bytes stock = Pattern(3 * kMagazyn, 5);
  WriteBytes(in / "MAGAZYN.DAT", stock);
  const struct {
    std::vector<std::string> flags;
    int status;
    bool converted;
    std::string reason;
  } cases[] = {
      {{"-y"}, kExitSkipped, false, "rozmiar nie jest wielokrotnością rekordu (--any-size konwertuje mimo to)"},
      {{"-y", "--any-size"}, kExitDone, true, ""},
      {{"-n", "--any-size"}, kExitSkipped, false, "plik docelowy istnieje, a odpowiedź brzmiała Nie"},
      {{"--any-size"}, kExitSkipped, false, "plik docelowy istnieje, a odpowiedź brzmiała Nie"},
  };
  for (const auto& c : cases) {
    WriteBytes(out / "MAGAZYN.DAT", {9});
    const ChildRun run = RunConvert(Args({"adresy", in / "MAGAZYN.DAT", "-t", out.path()}, c.flags, {}));
    const std::string flags = ::testing::PrintToString(c.flags);
    EXPECT_EQ(run.status, c.status) << flags << run.err;
    EXPECT_EQ(ReadBytes(out / "MAGAZYN.DAT").size(), c.converted ? 3 * kAdresyA : 1u) << flags;
    if (!c.converted) {
      EXPECT_NE(run.err.find("pominięto (adresy): " + (in / "MAGAZYN.DAT") + ": " + c.reason + "\n"), std::string::npos)
          << flags << run.err;
    }
    // An answer given by an option is not shown without -v.
    EXPECT_EQ(run.err.find("Pytanie zasadnicze"), c.flags[0] == "--any-size" ? 0u : std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Nie wydaje mi"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(in / "MAGAZYN.DAT"), stock);
}

// On a terminal, -y answers the overwrite question only: the size question is
// skipped without asking, unless -i asks it.
TEST(ScriptRun, InteractiveAsksTheSizeQuestionWithYes) {
  TempFolder in, out;
  WriteBytes(in / "MAGAZYN.DAT", Pattern(3 * kMagazyn, 6));
  WriteBytes(out / "MAGAZYN.DAT", {9});
  const auto notAsked = testing::RunWith({"adresy", in / "MAGAZYN.DAT", "-t", out.path(), "-y"}, "t\n", true);
  EXPECT_EQ(notAsked.status, kExitSkipped) << notAsked.err;
  EXPECT_EQ(notAsked.err.find("Nie wydaje mi"), std::string::npos) << notAsked.err;
  const auto asked = testing::RunWith({"adresy", in / "MAGAZYN.DAT", "-t", out.path(), "-y", "-i"}, "t\n", true);
  EXPECT_EQ(asked.status, kExitDone) << asked.err;
  EXPECT_NE(asked.err.find("Nie wydaje mi się, żeby to był właściwy typ pliku."), std::string::npos) << asked.err;
  EXPECT_EQ(ReadBytes(out / "MAGAZYN.DAT").size(), 3 * kAdresyA);
}

// Every outcome in one batch: one file done, one of no kind, one whose target
// path is a folder (an I/O error; -k goes on), one whose target exists (-n).
// The error stream ends with one line per file and the counts; --summary writes
// the same as tab-separated lines; -q leaves only the error.
TEST(ScriptRun, SummaryOfEveryFileOnStandardErrorAndInAFile) {
  TempFolder in, out, log;
  WriteBytes(in / "A.DAT", Pattern(2 * kAdresy, 7));
  WriteBytes(in / "B.DAT", Pattern(1000, 8));
  WriteBytes(in / "C.DAT", Pattern(kAdresy, 9));
  WriteBytes(in / "D.DAT", Pattern(kMagazyn, 10));
  std::filesystem::create_directory(out / "C.DAT");
  WriteBytes(out / "D.DAT", {1});
  const std::vector<std::string> files = {in / "A.DAT", in / "B.DAT", in / "C.DAT", in / "D.DAT"};

  const ChildRun run = RunConvert(Args({"auto"}, files, {"-t", out.path(), "-n", "-k", "--summary", log / "s.tsv"}));
  EXPECT_EQ(run.status, kExitFailed) << run.err;
  EXPECT_EQ(SummaryFrom(run.err, "gotowe (adresy)"),
            "gotowe (adresy): " + (in / "A.DAT") + "\n" +                                             //
                "nie ruszono: " + (in / "B.DAT") + ": 1000 bajtów nie pasuje do żadnego rodzaju\n" +  //
                "błąd (adresy): " + (in / "C.DAT") + ": plik docelowy " + (out / "C.DAT") +
                ": File access denied. Plik C.DAT nie został zmieniony.\n" +  //
                "pominięto (magazyn): " + (in / "D.DAT") + ": plik docelowy istnieje, a odpowiedź brzmiała Nie\n" +
                "orvex-convert: gotowe 1, pominięte 1, błędy 1, nieruszone 1\n" + CutLineOf(in / "A.DAT"));
  const Bytes tsv = ReadBytes(log / "s.tsv");
  EXPECT_EQ(std::string(tsv.begin(), tsv.end()),
            "status\tpath\tkind\treason\n"
            "done\t" +
                TsvPath(in / "A.DAT") + "\tadresy\t\n" + "untouched\t" + TsvPath(in / "B.DAT") +
                "\t\t1000 bajtów nie pasuje do żadnego rodzaju\n" + "failed\t" + TsvPath(in / "C.DAT") +
                "\tadresy\tplik docelowy " + TsvPath(out / "C.DAT") +
                ": File access denied. Plik C.DAT nie został zmieniony.\n" + "skipped\t" + TsvPath(in / "D.DAT") +
                "\tmagazyn\tplik docelowy istnieje, a odpowiedź brzmiała Nie\n");

  std::filesystem::remove(out / "A.DAT");
  const ChildRun quiet = RunConvert(Args({"auto"}, files, {"-t", out.path(), "-n", "-k", "-q"}));
  EXPECT_EQ(quiet.status, kExitFailed);
  EXPECT_NE(quiet.err.find("File access denied."), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("gotowe"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("nie ruszono"), std::string::npos) << quiet.err;
  EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;
  EXPECT_EQ(quiet.out, "");
}

// An I/O error ends the batch at its file, the files after it named as not
// reached; with -k the batch goes on with the next file and still ends with 1.
TEST(ScriptRun, KeepGoingAfterAnIoErrorOrEndAtIt) {
  for (const bool keepGoing : {false, true}) {
    TempFolder in, out;
    WriteBytes(in / "A.DAT", Pattern(kAdresy, 11));
    WriteBytes(in / "B.DAT", Pattern(kAdresy, 12));
    std::filesystem::create_directory(out / "A.DAT");
    std::vector<std::string> args = {"adresy", in / "A.DAT", in / "B.DAT", "-t", out.path()};
    if (keepGoing) args.push_back("-k");
    const ChildRun run = RunConvert(args);
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(Exists(out / "B.DAT"), keepGoing) << run.err;
    EXPECT_NE(run.err.find("File access denied."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(keepGoing
                               ? "gotowe (adresy): " + (in / "B.DAT") + "\n"
                               : "nie ruszono: " + (in / "B.DAT") + ": konwersja skończyła się przed tym plikiem\n"),
              std::string::npos)
        << run.err;
  }
}

// The target folder is checked before anything is done: missing, or a file.
TEST(ScriptRun, TargetFolderCheckedFirst) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAdresy, 13));
  WriteBytes(out / "PLIK", {1});
  const struct {
    std::string target;
    std::string said;
  } cases[] = {
      {out / "BRAK", "orvex-convert: Nie ma folderu " + (out / "BRAK") + "\n"},
      {out / "PLIK", "orvex-convert: " + (out / "PLIK") + " to nie folder\n"},
  };
  for (const auto& c : cases) {
    const ChildRun run = RunConvert({"adresy", in / "A.DAT", "-t", c.target});
    EXPECT_EQ(run.status, kExitUsage) << run.err;
    EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
  }
  EXPECT_EQ(testing::EntryCount(out.path()), 1u);
  EXPECT_EQ(testing::EntryCount(in.path()), 1u);
}

// --detect for scripts: tab-separated lines (a heading, then name, entry, size,
// whole records of every kind, the kinds that fit) and JSON.
TEST(ScriptRun, DetectAsTabSeparatedLinesAndJson) {
  TempFolder in;
  WriteBytes(in / "A.DAT", Pattern(2 * kAdresy, 14));
  WriteBytes(in / "E.DAT", {});
  const ChildRun tsv = RunConvert({"--detect", in / "A.DAT", in / "E.DAT", "--format=tsv"});
  const std::string cut = std::to_string(app::TextCutsInFile(in / "A.DAT", app::ckAdresy));
  EXPECT_EQ(tsv.status, kExitDone) << tsv.err;
  EXPECT_EQ(tsv.out, "name\tentry\tsize\tadresy\tsprzedaz\tmagazyn\tzakupy\tpz\twyroby\tgenerator\tfits\tcut_texts\n" +
                         TsvPath(in / "A.DAT") + "\tfile\t1370\t2\t0\t1\t0\t0\t0\t0\tadresy\t" + cut + "\n" +
                         TsvPath(in / "E.DAT") +
                         "\tfile\t0\t0\t0\t0\t0\t0\t0\t0\tadresy,sprzedaz,magazyn,zakupy,pz,wyroby,generator\t\n");
  const ChildRun json = RunConvert({"--detect", in / "A.DAT", "--format", "json"});
  EXPECT_EQ(json.status, kExitDone) << json.err;
  EXPECT_EQ(json.out, "[\n  {\"name\": \"" + JsonPath(in / "A.DAT") +
                          "\", \"name_encoding\": \"utf-8\", \"entry\": \"file\", \"size\": 1370, \"records\": "
                          "{\"adresy\": 2, \"sprzedaz\": 0, "
                          "\"magazyn\": 1, \"zakupy\": 0, \"pz\": 0, \"wyroby\": 0, \"generator\": 0}, "
                          "\"fits\": [\"adresy\"], \"cut_texts\": " +
                          cut + "}\n]\n");
  EXPECT_EQ(RunConvert({"--detect", in / "A.DAT", "--format=xml"}).status, kExitUsage);
  EXPECT_EQ(RunConvert({"adresy", in / "A.DAT", "-t", in.path(), "--format=tsv"}).status, kExitUsage);
}

// --help names every status a script can meet.
TEST(ScriptRun, HelpListsEveryStatus) {
  const ChildRun help = RunConvert({"--help"});
  EXPECT_EQ(help.status, kExitDone);
  for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  130 ", "\n  143 "})
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
  for (const char* option : {"--any-size", "--keep-going", "--summary", "--again", "--quiet", "--format"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// The kind of sales documents with its Polish letter, in any letter case; on
// Windows the options in capitals as Windows commands take them.
TEST(ScriptRun, PolishKindWordAndWindowsOptions) {
  TempFolder in, out;
  WriteBytes(in / "S.DAT", Pattern(5962, 15));
  for (const std::string word : {"sprzedaż", "SPRZEDAŻ", "Sprzedaż"}) {
    const ChildRun run = RunConvert({word, in / "S.DAT", "-t", out.path(), "-y"});
    EXPECT_EQ(run.status, kExitDone) << word << run.err;
    EXPECT_EQ(ReadBytes(out / "S.DAT").size(), 4642u) << word;
  }
#ifdef _WIN32
  std::filesystem::remove(out / "S.DAT");
  const ChildRun capitals = RunConvert({"sprzedaz", in / "S.DAT", "/T", out.path(), "/Y"});
  EXPECT_EQ(capitals.status, kExitDone) << capitals.err;
  const ChildRun help = RunConvert({"/?"});
  EXPECT_EQ(help.status, kExitDone);
  EXPECT_NE(help.out.find("Użycie:"), std::string::npos) << help.out;
#endif
}

#ifndef _WIN32
// Standard output that cannot be written (a full disk, a reader gone) fails the
// run with status 1 and says so, instead of 0 or a silent death by SIGPIPE.
TEST(ScriptRun, StandardOutputErrorsEndWith1) {
  TempFolder in;
  WriteBytes(in / "A.DAT", Pattern(kAdresy, 16));
  // Some machines give /dev/full to root alone.
  const bool fullDevice = ::access("/dev/full", W_OK) == 0;
  for (const ChildOutput output : {ChildOutput::ClosedPipe, ChildOutput::FullDevice}) {
    if (output == ChildOutput::FullDevice && !fullDevice) continue;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--detect", in / "A.DAT"}, std::vector<std::string>{"--kinds"},
          std::vector<std::string>{"adresy", in / "A.DAT", "-t", in.path(), "-v", "--again"}}) {
      const ChildRun run = RunConvert(args, output);
      EXPECT_EQ(run.status, kExitFailed) << args[0];
      EXPECT_NE(run.err.find("orvex-convert: nie udało się pisać na standardowe wyjście\n"), std::string::npos)
          << run.err;
    }
  }
  if (!fullDevice) ORVEX_CANNOT_STAGE_FAULT("/dev/full cannot be written by this user");
}

// Pipes and links that lead nowhere are named and left alone with any kind, the
// other files converted (status 3); --detect calls such a link what it is.
TEST(ScriptRun, PipesAndDanglingLinksAreLeftAloneWithAnyKind) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAdresy, 17));
  ASSERT_EQ(::mkfifo((in / "RURA.DAT").c_str(), 0644), 0);
  std::filesystem::create_symlink(in / "NIE-MA.DAT", in / "LINK.DAT");
  const ChildRun run = RunConvert({"adresy", in / "RURA.DAT", in / "LINK.DAT", in / "A.DAT", "-t", out.path()});
  EXPECT_EQ(run.status, kExitSkipped) << run.err;
  EXPECT_EQ(run.err, "nie ruszono: " + (in / "RURA.DAT") +
                         ": to nie jest zwykły plik (potok, gniazdo albo urządzenie)\n" +
                         "nie ruszono: " + (in / "LINK.DAT") + ": dowiązanie prowadzi do pliku, którego nie ma\n" +
                         "gotowe (adresy): " + (in / "A.DAT") + "\n" +
                         "orvex-convert: gotowe 1, pominięte 0, błędy 0, nieruszone 2\n" + CutLineOf(in / "A.DAT"));
  EXPECT_EQ(ReadBytes(out / "A.DAT").size(), kAdresyA);
  EXPECT_EQ(testing::EntryCount(out.path()), 1u);

  const ChildRun detected = RunConvert({"--detect", in / "LINK.DAT", "--format=tsv"});
  EXPECT_EQ(detected.out.substr(detected.out.find('\n') + 1),
            in / "LINK.DAT" + "\tdangling-link\t\t\t\t\t\t\t\t\t\t\n");
  EXPECT_EQ(RunConvert({"--detect", in / "LINK.DAT"}).out,
            in / "LINK.DAT" + ": dowiązanie prowadzi do pliku, którego nie ma\n");
}

// A name with a tab, a line break and a backslash stays one field of one line.
TEST(ScriptRun, DetectEscapesTabsAndLineBreaksInNames) {
  TempFolder in;
  const std::string name = "A\tB\nC\\D.DAT";
  WriteBytes(in / name, Pattern(kAdresy, 18));
  const ChildRun run = RunConvert({"--detect", in / name, "--format=tsv"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
            in.path() + "/A\\tB\\nC\\\\D.DAT\tfile\t685\t1\t0\t0\t0\t0\t0\t0\tadresy\t" +
                std::to_string(app::TextCutsInFile(in / name, app::ckAdresy)) + "\n");
  const ChildRun json = RunConvert({"--detect", in / name, "--format=json"});
  EXPECT_NE(json.out.find("\"name\": \"" + in.path() + "/A\\u0009B\\u000aC\\\\D.DAT\""), std::string::npos) << json.out;
}

// The manual page, as man shows it from the build folder (each paragraph on one
// line), tells every option of --help and every status, and what the help says
// of scripts; its escapes counted right.
TEST(ScriptRun, ManualPageTellsEveryOptionAndStatus) {
  FILE* man = ::popen("LC_ALL=C.UTF-8 MANWIDTH=1000 man -l " ORVEX_MAN_PAGE " 2>&1", "r");
  ASSERT_NE(man, nullptr);
  std::string page;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, man)) > 0;) page.append(chunk, n);
  ASSERT_EQ(::pclose(man), 0) << page;
  std::istringstream help(RunConvert({"--help"}).out);
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (!line.starts_with("  -")) continue;
    ++options;
    // "  -t,--target FOLDER   ..." names -t and --target.
    std::istringstream names(line.substr(0, line.find(' ', 2)));
    for (std::string name; std::getline(names, name, ',');)
      EXPECT_NE(page.find(name.substr(name.find('-'))), std::string::npos) << name;
  }
  EXPECT_GT(options, 10);
  for (const char* status :
       {"\n       0 ", "\n       1 ", "\n       2 ", "\n       3 ", "\n       130 ", "\n       143 "})
    EXPECT_NE(page.find(status), std::string::npos) << status;
  for (const char* said :
       {"tabulator, znak nowego wiersza, powrót karetki i ukośnik wsteczny są zapisane jako \\t, \\n, \\r i \\\\,",
        "brak podanego pliku", "pytanie, czy nadpisać plik, dotyczy tylko kopii", "bez -y/-n odpowiedź brzmi Tak",
        "Po -- każde słowo jest plikiem", "name_encoding to utf-8", "wartość to null",
        "orvex-convert: błąd (magazyn): ŚCIEŻKA: Disk full.", "nie udało się skopiować: PRZYCZYNA",
        "SIGHUP pod nohup, ignorowany SIGINT) zostaje ignorowany", "nie jako brakująca"})
    EXPECT_NE(page.find(said), std::string::npos) << said;
}

// A target folder that cannot be written ends the run before anything is done
// (status 2). Staged as a read-only file system in a mount namespace of its own,
// which stops root as well.
TEST(ScriptRun, TargetFolderThatCannotBeWrittenEndsWith2) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAdresy, 19));
  constexpr int kCannotStage = 77, kRefused = 0, kNotRefused = 1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", out.path().c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
      ::_exit(kCannotStage);
    const auto run = testing::RunWith({"adresy", in / "A.DAT", "-t", out.path()});
    ::_exit(run.status == kExitUsage &&
                    run.err.rfind("orvex-convert: Nie można zapisywać w folderze " + out.path() + "\n", 0) == 0
                ? kRefused
                : kNotRefused);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no file system of its own can be mounted here");
  EXPECT_EQ(WEXITSTATUS(status), kRefused);
}
#endif

// A file whose path is longer than the system allows is named for that, not as
// missing. On Windows it is made through the "\\?\" form, which has no limit; on
// Linux through relative names, from deep in a tree of folders.
TEST(ScriptRun, APathTooLongIsCalledWhatItIs) {
  TempFolder root;
  const std::string step(100, 'k');
#ifdef _WIN32
  std::string typed = root.path();
  for (int i = 0; i < 3; ++i) {
    typed += "\\" + step;
    std::filesystem::create_directory(std::filesystem::path(L"\\\\?\\" + std::filesystem::path(typed).wstring()));
  }
  typed += "\\A.DAT";
  WriteBytes("\\\\?\\" + typed, Pattern(kAdresy, 20));
  const auto run = testing::RunWith({"--detect", typed});
#else
  const auto previous = std::filesystem::current_path();
  std::string typed;
  std::filesystem::current_path(root.path());
  for (int i = 0; i < 42; ++i) {  // 4,242 bytes: beyond PATH_MAX
    std::filesystem::create_directory(step);
    std::filesystem::current_path(step);
    typed += step + "/";
  }
  WriteBytes("A.DAT", Pattern(kAdresy, 20));
  typed += "A.DAT";
  std::filesystem::current_path(root.path());
  const auto run = testing::RunWith({"--detect", typed});
  std::filesystem::current_path(previous);
#endif
  EXPECT_EQ(run.status, kExitUsage) << run.err;
  EXPECT_EQ(run.err, "orvex-convert: " + typed + ": ścieżka dłuższa, niż pozwala system\n");
}

}  // namespace
}  // namespace orvex::cli
