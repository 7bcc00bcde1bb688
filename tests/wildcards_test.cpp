// The program's own wildcards (Windows leaves "*" and "?" to the program): the
// command line split as the C runtime splits it, exact matching, and backups
// never named by a wildcard.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/file_backups.h"
#include "cli/wildcards.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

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
      {"ADRESY.DAT", "*.DAT", true},      {"ADRESY.DAT_210", "*.DAT", false}, {"adresy.dat", "*.DAT", true},
      {"ADRESY.DAT", "A?RESY.*", true},   {"ŻÓŁW.DAT", "?ÓŁW.DAT", true},     {"A.DAT", "?", false},
      {"A", "?", true},                   {"MAGAZYN.DAT", "*A*A*", true},     {"MAGAZYN.DAT", "*X*", false},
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
  EXPECT_EQ(expanded.words, (std::vector<std::string>{"orvex-convert", "auto", dir + "A.DAT", dir + "B.DAT",
                                                      dir + "x", dir + "*.TXT", "/?"}));
  EXPECT_EQ(expanded.backupsLeftOut, (std::vector<std::string>{dir + "A.DAT_210", dir + "A.DAT_210_1"}));
  EXPECT_EQ(ExpandWildcards({{dir + "*.DAT", true}}).words, (std::vector<std::string>{dir + "A.DAT", dir + "B.DAT"}));
}

}  // namespace
}  // namespace orvex::cli
