// The program's own wildcards (Windows leaves "*" and "?" to the program): the
// command line split as the C runtime splits it, exact matching, and backups
// never named by a wildcard.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "app/file_backups.h"
#include "cli/command_line.h"
#include "cli/wildcards.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(Wildcards, CommandLineSplitAsTheCRuntimeDoes) {
  const std::vector<CommandLineWord> words = SplitWindowsCommandLine(
      R"("C:\Program Files\orvex-convert.exe" auto C:\DANE\*.DAT "C:\Moje dane\*" /? a\"b "x""y" C:\end\ -t "C:\ORVEX\\")");
  const std::vector<std::pair<std::string, bool>> expected = {
      {R"(C:\Program Files\orvex-convert.exe)", false},
      {"auto", false},
      {R"(C:\DANE\*.DAT)", true},
      {R"(C:\Moje dane\*)", false},  // quoted: taken as it stands
      {"/?", true},
      {R"(a"b)", false},
      {R"(x"y)", false},
      {R"(C:\end\)", false},
      {"-t", false},
      {R"(C:\ORVEX\)", false},
  };
  ASSERT_EQ(words.size(), expected.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].text, expected[i].first) << i;
    EXPECT_EQ(words[i].pattern, expected[i].second) << i;
  }
}

TEST(Wildcards, MatchingIsExact) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"ADRESY.DAT", "*.DAT", true},
      {"ADRESY.DAT_210", "*.DAT", false},
      {"adresy.dat", "*.DAT", true},
      {"ADRESY.DAT", "A?RESY.*", true},
      {"ŻÓŁW.DAT", "?ÓŁW.DAT", true},
      {"A.DAT", "?", false},
      {"A", "?", true},
      {"MAGAZYN.DAT", "*A*A*", true},
      {"MAGAZYN.DAT", "*X*", false},
      {"", "*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(Wildcards, BackupNames) {
  for (const char* backup : {"A.DAT_210", "A.DAT_210_1", "A.DAT_210_12", "A_210"})
    EXPECT_TRUE(app::IsBackupName(backup)) << backup;
  for (const char* other : {"A.DAT", "_210", "A.DAT_2100", "A.DAT_210_", "A.DAT_210_x", "A.DAT_21", "_210_1"})
    EXPECT_FALSE(app::IsBackupName(other)) << other;
}

// A pattern names the files it matches, in order of name, never a folder nor a
// backup (those are told apart); one that matches nothing stays as typed; "/?"
// is the help even where a one-letter name would match it.
TEST(Wildcards, ExpandedToFilesLeavingBackupsOut) {
  TempFolder folder;
  for (const char* name : {"B.DAT", "A.DAT", "A.DAT_210", "A.DAT_210_1", "x"}) WriteBytes(folder / name, {1});
  std::filesystem::create_directory(folder / "SUB.DAT");
  const std::string dir = folder.dir();
  const ExpandedWords expanded = ExpandWildcards(
      {{"orvex-convert", false}, {"auto", false}, {dir + "*", true}, {dir + "*.TXT", true}, {"/?", true}});
  EXPECT_EQ(expanded.words, (std::vector<std::string>{"orvex-convert", "auto", dir + "A.DAT", dir + "B.DAT", dir + "x",
                                                      dir + "*.TXT", "/?"}));
  EXPECT_EQ(expanded.backupsLeftOut, (std::vector<std::string>{dir + "A.DAT_210", dir + "A.DAT_210_1"}));
  EXPECT_EQ(ExpandWildcards({{dir + "*.DAT", true}}).words, (std::vector<std::string>{dir + "A.DAT", dir + "B.DAT"}));
}

// A kill between the two renames of a conversion in place leaves the name
// missing and the original under its newest backup, which is all that "*"
// finds of it: that backup is named (and the batch finishes the name's
// conversion, once), the older backups and those of names that are there are
// left out. In place, `auto` and a kind's batch alike give the name its
// original back and convert it, counted as the name (`auto` leaves alone one
// converted before); into another folder nothing is resumed.
TEST(Wildcards, InterruptedConversionIsNamedByItsNewestBackup) {
  const testing::Bytes c = Pattern(3 * records::kAdresySourceSize, 7), d = Pattern(2 * records::kAdresySourceSize, 8);
  for (const char* kind : {"auto", "adresy"}) {
    SCOPED_TRACE(kind);
    TempFolder folder;
    WriteBytes(folder / "B.DAT", Pattern(records::kAdresyTargetSize, 1));
    WriteBytes(folder / "B.DAT_210", Pattern(records::kAdresySourceSize, 2));
    WriteBytes(folder / "C.DAT_210", c);
    WriteBytes(folder / "D.DAT_210", Pattern(records::kAdresySourceSize, 3));
    WriteBytes(folder / "D.DAT_210_1", d);
    const std::string dir = folder.dir();
    EXPECT_EQ(app::InterruptedOriginalOf(dir + "C.DAT_210"), dir + "C.DAT");
    EXPECT_EQ(app::InterruptedOriginalOf(dir + "D.DAT_210_1"), dir + "D.DAT");
    for (const char* none : {"B.DAT_210", "D.DAT_210", "C.DAT"})
      EXPECT_EQ(app::InterruptedOriginalOf(dir + none), std::nullopt) << none;

    const ExpandedWords expanded = ExpandWildcards({{"orvex-convert", false}, {kind, false}, {dir + "*", true}});
    EXPECT_EQ(expanded.words,
              (std::vector<std::string>{"orvex-convert", kind, dir + "B.DAT", dir + "C.DAT_210", dir + "D.DAT_210_1"}));
    EXPECT_EQ(expanded.backupsLeftOut, (std::vector<std::string>{dir + "B.DAT_210", dir + "D.DAT_210"}));

    // Into another folder the backups are files like any: nothing is renamed here.
    TempFolder other;
    std::vector<std::string> words = {"orvex-convert", kind, dir + "C.DAT_210", "-t", other.path(), "-n", "-q"};
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, false, false, {});
    EXPECT_EQ(ReadBytes(folder / "C.DAT_210"), c);
    EXPECT_FALSE(std::filesystem::exists(folder / "C.DAT"));

    // The same words in place, B.DAT left alone (a kind's batch: converted again, as named).
    words = expanded.words;
    words.erase(words.begin() + 2);
    words.insert(words.end(), {"-t", dir, "-y", "--summary", other / "summary.tsv"});
    argv.clear();
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::ostringstream inPlaceOut, inPlaceErr;
    EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, inPlaceOut, inPlaceErr, false, false,
                             expanded.backupsLeftOut),
              0)
        << inPlaceErr.str();
    EXPECT_EQ(ReadBytes(folder / "C.DAT"), testing::Converted(records::kAdresyMap, c));
    EXPECT_EQ(ReadBytes(folder / "C.DAT_210"), c);
    // D.DAT was converted before the run that the kill interrupted: `auto`
    // leaves it as that run found it, a kind converts it as that run would.
    const bool again = std::string(kind) != "auto";
    EXPECT_EQ(ReadBytes(folder / "D.DAT"), again ? testing::Converted(records::kAdresyMap, d) : d);
    EXPECT_EQ(std::filesystem::exists(folder / "D.DAT_210_1"), again);
    if (again) {
      EXPECT_EQ(ReadBytes(folder / "D.DAT_210_1"), d);
    }
    EXPECT_EQ(ReadBytes(folder / "D.DAT_210"), Pattern(records::kAdresySourceSize, 3));
    EXPECT_FALSE(std::filesystem::exists(folder / "C.DAT_210_1"));
    EXPECT_FALSE(std::filesystem::exists(folder / "D.DAT_210_2"));
    // Counted as the names that were converted, never as their backups.
    const testing::Bytes tsv = ReadBytes(other / "summary.tsv");
    const std::string summary(tsv.begin(), tsv.end());
    for (const char* named : {"C.DAT\t", "D.DAT\t"}) EXPECT_NE(summary.find(named), std::string::npos) << summary;
    for (const char* never : {"C.DAT_210\t", "D.DAT_210_1\t"})
      EXPECT_EQ(summary.find(never), std::string::npos) << summary;
  }
}

}  // namespace
}  // namespace orvex::cli
