// The batch over scripted dialogs: the boxes it shows, in order, and what each
// answer does to the files.
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>

#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/error_explanation.h"
#include "app/folder_strings.h"
#include "app/messages.h"
#include "app/progress.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/panes.h"
#include "tests/support/error_code.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::AllSelected;
using testing::Box;
using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::Rows;
using testing::ScriptedDialogs;
using testing::Target;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kAddress = 685;

// The refusal of a copy onto itself: Dalej or Przerwij, with "for all".
// The refusal of a copy onto itself names the file after the system's own words.
Box Refusal(const std::string& path) {
  return {"Nie można nadpisać pliku na siebie!\r" + path, "Błąd", Icon::Warning, Buttons::YesNo};
}
Box Overwrite(const std::string& targetDir, const std::string& name) {
  return {messages::OverwriteQuestion(targetDir, name), "Pytanie zasadnicze", Icon::Warning, Buttons::YesNo};
}
Box SizeQuestion(const std::string& name) {
  return {messages::SizeQuestion(name), "Błąd", Icon::Warning, Buttons::YesNo};
}

TEST(Messages, TextsAreTheSystemsOwn) {
  EXPECT_EQ(messages::OverwriteQuestion("/x/", "A.DAT"), "Plik /x/A.DAT już istnieje!\rCzy na pewno go nadpisać?!");
  EXPECT_EQ(messages::SizeQuestion("A.DAT"),
            "Nie wydaje mi się, żeby to był właściwy typ pliku.\rCzy na pewno chcesz dokonac konwersji "
            "za pomocą wybranego narzędzia\rna pliku A.DAT?");
}

struct SplitCase {
  const char* path;
  const char* fileName;
  const char* sourceDir;
};

class PathSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PathSplit, GivesFileNameAndFolderString) {
  const SelectedFile file = SplitSelectedPath(GetParam().path);
  EXPECT_EQ(file.fileName, GetParam().fileName);
  EXPECT_EQ(file.sourceDir, GetParam().sourceDir);
}

#ifdef _WIN32
// The name follows the last backslash or colon; the backslash after a drive's
// colon is kept, so a drive root's folder string ends in two backslashes.
INSTANTIATE_TEST_SUITE_P(WindowsPaths, PathSplit,
                         ::testing::Values(SplitCase{"C:\\X\\A.DAT", "A.DAT", "C:\\X\\"},
                                           SplitCase{"C:\\A.DAT", "A.DAT", "C:\\\\"},
                                           SplitCase{"C:A.DAT", "A.DAT", "C:\\"},
                                           SplitCase{"C:\\X\\A.DAT:B", "B", "C:\\X\\A.DAT:\\"},
                                           SplitCase{"\\\\srv\\x\\A.DAT", "A.DAT", "\\\\srv\\x\\"},
                                           SplitCase{"C:\\X\\\\A.DAT", "A.DAT", "C:\\X\\\\\\"},
                                           SplitCase{"C:\\X/A.DAT", "X/A.DAT", "C:\\\\"}));

// The rows of the examples table: pane roots with and without a trailing
// backslash, and both panes at the drive root comparing equal.
TEST(FolderStrings, RootGetsOneSeparatorAppendedAlways) {
  EXPECT_EQ(FolderString("C:\\X"), "C:\\X\\");
  EXPECT_EQ(FolderString("C:\\X\\"), "C:\\X\\\\");
  EXPECT_EQ(FolderString("C:\\"), "C:\\\\");
  EXPECT_EQ(FolderString("C:\\"), SplitSelectedPath("C:\\A.DAT").sourceDir);
  EXPECT_EQ(FolderString("C:\\X"), SplitSelectedPath("C:\\X\\A.DAT").sourceDir);
  EXPECT_NE(FolderString("C:\\X\\"), SplitSelectedPath("C:\\X\\A.DAT").sourceDir);
  EXPECT_NE(FolderString("c:\\x"), SplitSelectedPath("C:\\X\\A.DAT").sourceDir);
}
#else
INSTANTIATE_TEST_SUITE_P(LinuxPaths, PathSplit,
                         ::testing::Values(SplitCase{"/x/A.DAT", "A.DAT", "/x/"}, SplitCase{"/A.DAT", "A.DAT", "//"},
                                           SplitCase{"/x/y z/Ą:B.DAT", "Ą:B.DAT", "/x/y z/"},
                                           SplitCase{"/x//A.DAT", "A.DAT", "/x///"}));

TEST(FolderStrings, RootGetsOneSeparatorAppendedAlways) {
  EXPECT_EQ(FolderString("/x"), "/x/");
  EXPECT_EQ(FolderString("/x/"), "/x//");
  EXPECT_EQ(FolderString("/"), "//");
}
#endif

TEST(SizeCheck, WholeRecordsPassMissingFilesFail) {
  TempFolder folder;
  WriteBytes(folder / "empty", {});
  WriteBytes(folder / "two", Bytes(2 * kAddress));
  struct {
    const char* name;
    TConversionKind kind;
    bool expected;
  } const cases[] = {
      {"empty", ckAdresy, true}, {"empty", ckMagazyn, true}, {"two", ckAdresy, true}, {"two", ckMagazyn, false},
      {"two", ckCopy, true},     {"none", ckAdresy, false},  {"none", ckCopy, true},  {"two", TConversionKind{9}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasRecordSize(folder / c.name, c.kind), c.expected) << c.name << " kind " << int(c.kind);
  EXPECT_EQ(GetFileSize64(folder / "none"), -1);
  EXPECT_EQ(GetFileSize64(folder / "two"), 1370);
}

TEST(Batch, NothingSelectedDoesNothing) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Bytes(kAddress));
  Rows rows = AllSelected({in / "A.DAT"});
  rows.selected = {false};
  ScriptedDialogs dialogs;
  const BatchSummary summary = ConvertSelected(ckAdresy, rows, Target(out.path()), dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(summary.done, 0);
  EXPECT_FALSE(Exists(out / "A.DAT"));
}

// Rows are handled top to bottom; a No skips that file only, and each file gets
// its own questions in the order overwrite, then size.
TEST(Batch, SelectedRowsInOrderEachWithItsOwnQuestions) {
  TempFolder in, out;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) WriteBytes(in / name, Pattern(kAddress, 1));
  WriteBytes(in / "B.DAT", Pattern(kAddress + 1, 2));  // no whole number of records
  WriteBytes(out / "C.DAT", {7});
  WriteBytes(out / "D.DAT", {8});
  Rows rows = AllSelected({in / "A.DAT", in / "B.DAT", in / "C.DAT", in / "D.DAT", in / "E.DAT"});
  rows.selected[4] = false;
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No /*B size*/, Answer::No /*C overwrite*/, Answer::Yes /*D overwrite*/};
  std::vector<std::string> reported;
  const BatchSummary summary = ConvertSelected(ckAdresy, rows, Target(out.path()), dialogs,
                                               [&](FileOutcome, const std::string& source, const std::string&,
                                                   const std::string&) { reported.push_back(source); });

  const std::string dir = out.dir();
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{SizeQuestion("B.DAT"), Overwrite(dir, "C.DAT"), Overwrite(dir, "D.DAT")}));
  EXPECT_EQ(reported, (std::vector<std::string>{in / "A.DAT", in / "B.DAT", in / "C.DAT", in / "D.DAT"}));
  EXPECT_EQ(summary.done, 2);
  EXPECT_EQ(summary.skipped, 2);
  EXPECT_EQ(ReadBytes(out / "A.DAT").size(), 557u);
  EXPECT_FALSE(Exists(out / "B.DAT"));
  EXPECT_EQ(ReadBytes(out / "C.DAT"), Bytes{7});
  EXPECT_EQ(ReadBytes(out / "D.DAT").size(), 557u);
}

// "For all" answers the same question the same way for the rest of the batch:
// each question by itself, and only in the batch where it was ticked.
TEST(Batch, AnAnswerForAllAnswersTheSameQuestionForTheRestOfThisBatchOnly) {
  TempFolder in, out;
  const std::vector<std::string> names{"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
  for (const std::string& name : names) {
    WriteBytes(in / name, Pattern(kAddress + 1, 4));  // every file fails the size check
    WriteBytes(out / name, {6});
  }
  const Rows rows = AllSelected({in / "A.DAT", in / "B.DAT", in / "C.DAT", in / "D.DAT"});
  const std::string dir = out.dir();
  ScriptedDialogs dialogs;
  // A: Tak to overwrite (not for all), Tak for all to size. B: Nie for all to overwrite.
  dialogs.answers = {Answer::Yes, Answer::Yes, Answer::No};
  dialogs.forAll = {false, true, true};
  const BatchSummary summary = ConvertSelected(ckAdresy, rows, Target(out.path()), dialogs);

  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(dir, "A.DAT"), SizeQuestion("A.DAT"), Overwrite(dir, "B.DAT")}));
  EXPECT_EQ(dialogs.offeredForAll, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(summary.skipped, 3);
  EXPECT_EQ(ReadBytes(out / "A.DAT").size(), 557u);
  for (const char* name : {"B.DAT", "C.DAT", "D.DAT"}) EXPECT_EQ(ReadBytes(out / name), Bytes{6}) << name;

  // The next batch asks again.
  dialogs.shown.clear();
  dialogs.answers = {Answer::No};
  ConvertSelected(ckAdresy, AllSelected({in / "B.DAT"}), Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(dir, "B.DAT")}));
}

// Yes to the overwrite question, No to the size question: the target is untouched.
TEST(Batch, OverwriteYesThenSizeNoLeavesTheTarget) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAddress + 3, 3));
  WriteBytes(out / "A.DAT", {9, 9});
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::Yes, Answer::No};
  ConvertSelected(ckAdresy, AllSelected({in / "A.DAT"}), Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(out.dir(), "A.DAT"), SizeQuestion("A.DAT")}));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), (Bytes{9, 9}));
}

// Copy within one folder: one refusal per file, nothing copied, no other box.
// The same holds when the target pane names the folder by another road.
TEST(Batch, CopyOntoItselfIsRefusedPerFile) {
  TempFolder folder;
#ifdef _WIN32
  // Another letter case names the same folder on Windows.
  std::string otherCase = folder.path();
  for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::string> roots = {folder.path(), otherCase, folder / "."};
#else
  std::filesystem::create_directory_symlink(folder.path(), folder / "link");
  const std::vector<std::string> roots = {folder.path(), folder / "link"};
#endif
  WriteBytes(folder / "A.DAT", {1});
  WriteBytes(folder / "B.DAT", {2});
  for (const std::string& root : roots) {
    ScriptedDialogs dialogs;
    const BatchSummary summary =
        ConvertSelected(ckCopy, AllSelected({folder / "A.DAT", folder / "B.DAT"}), Target(root), dialogs);
    const std::string folderShown = FolderString(root);
    EXPECT_EQ(dialogs.shown, (std::vector<Box>{Refusal(folderShown + "A.DAT"), Refusal(folderShown + "B.DAT")}))
        << root;
    EXPECT_EQ(summary.refused, 2);
  }
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Bytes{1});
  EXPECT_FALSE(Exists(folder / "A.DAT_210"));
}

// The window's box of an error that ended a batch: the system's code in Polish
// (the lines the converter added after it kept), the target and the source, and
// that neither changed.
TEST(Batch, TheWindowsErrorBoxSpeaksPolishAndNamesTargetAndSource) {
  const struct {
    int code;
    const char* first;
  } cases[] = {
      {5, "Brak dostępu (plik lub katalog tylko do odczytu albo bez uprawnień)."},
      {3, "Nie ma takiego katalogu (usunięty lub przeniesiony?)."},
      {2, "Nie ma takiego pliku."},
      {112, "Brak miejsca na dysku docelowym (dysk jest pełny)."},
      {101, "Brak miejsca na dysku docelowym (dysk jest pełny)."},
      {1117, "Błąd wejścia/wyjścia 1117."},
  };
  for (const auto& c : cases) {
    const BatchError error(fs::IoError(c.code), "/dane.210/A.DAT", 1, 2, 4, 0, "/dane/A.DAT");
    EXPECT_EQ(error.WindowBox(), std::string(c.first) +
                                     "\rPlik docelowy: /dane/A.DAT\rPlik źródłowy: /dane.210/A.DAT"
                                     "\rŻaden z nich nie został zmieniony.\rGotowe pliki: 1, nietknięte: 2.")
        << c.code;
  }
  // A file held open by another program: who may hold it stays in the box.
  const ExplainedIoError held(fs::IoError(32), "/dane/A.DAT");
  const BatchError error(held, "/dane.210/A.DAT", 0, 0, 1, 0, "/dane/A.DAT");
  EXPECT_EQ(error.WindowBox(), "Plik jest zajęty przez inny program.\r" + messages::HeldOpenElsewhere("/dane/A.DAT") +
                                   "\rPlik docelowy: /dane/A.DAT\rPlik źródłowy: /dane.210/A.DAT"
                                   "\rŻaden z nich nie został zmieniony.");
}

// A folder copied onto itself asks once when "for all" is ticked, and Przerwij ends the batch there.
TEST(Batch, CopyOntoItselfAsksOnceForAllOrEndsTheBatch) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) {
    WriteBytes(folder / name, {3});
    paths.push_back(folder / name);
  }
  const struct {
    ForAllAnswer answer;
    int refused;
    bool stopped;
  } cases[] = {{{Answer::Yes, true}, 4, false}, {{Answer::No, false}, 1, true}, {{Answer::No, true}, 1, true}};
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.afterFailedCopy = {c.answer};
    const BatchSummary summary = ConvertSelected(ckCopy, AllSelected(paths), Target(folder.path()), dialogs);
    EXPECT_EQ(dialogs.shown, (std::vector<Box>{Refusal(FolderString(folder.path()) + "A.DAT")}));
    EXPECT_EQ(dialogs.offeredForAll, (std::vector<std::size_t>{0}));
    EXPECT_EQ(summary.refused, c.refused);
    EXPECT_EQ(summary.stopped, c.stopped);
    EXPECT_EQ(summary.untouched, c.stopped ? 3 : 0);
  }
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Bytes{3});
}

// A converter kind within one folder: the file itself is the existing target, so
// the overwrite question comes first, then the size check, then the conversion
// in place with its backup.
TEST(Batch, ConverterWithinOneFolderAsksThenConvertsInPlace) {
  TempFolder folder;
  const Bytes source = Pattern(2 * kAddress + 5, 4);
  WriteBytes(folder / "A.DAT", source);
  ScriptedDialogs dialogs;
  ConvertSelected(ckAdresy, AllSelected({folder / "A.DAT"}), Target(folder.path()), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(folder.dir(), "A.DAT"), SizeQuestion("A.DAT")}));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), source);
  EXPECT_EQ(ReadBytes(folder / "A.DAT").size(), 2 * 557u);
}

TEST(Batch, CopyOverwritesAfterYesAndNeverAsksTheSize) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(1001, 5));
  WriteBytes(out / "A.DAT", {1});
  ScriptedDialogs dialogs;
  const BatchSummary summary = ConvertSelected(ckCopy, AllSelected({in / "A.DAT"}), Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(out.dir(), "A.DAT")}));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Pattern(1001, 5));
  EXPECT_EQ(summary.done, 1);
}

// Another program makes files at the target names while the first copy is
// written: neither is written over unasked, neither the file whose name was
// found free a moment before nor the one whose name the batch had not seen.
// No keeps the other program's file, Yes replaces it.
TEST(Batch, CopyKeepsAFileThatCameAtItsNameUnlessTheUserSaysYes) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", {1, 1});
  WriteBytes(in / "B.DAT", {2, 2});
  struct OtherProgram final : BatchProgress {
    std::string folder;
    void FileStarted(int, int, const std::string&, std::int64_t) override {}
    void FileBytesDone(std::int64_t) override {
      if (Exists(folder + "A.DAT")) return;
      WriteBytes(folder + "A.DAT", {7});
      WriteBytes(folder + "B.DAT", {8});
    }
    bool StopRequested() override { return false; }
  } otherProgram;
  otherProgram.folder = out.dir();
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No, Answer::Yes};
  const BatchSummary summary = ConvertSelected(ckCopy, AllSelected({in / "A.DAT", in / "B.DAT"}), Target(out.path()),
                                               dialogs, {}, &otherProgram);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(out.dir(), "A.DAT"), Overwrite(out.dir(), "B.DAT")}));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{7});
  EXPECT_EQ(ReadBytes(out / "B.DAT"), (Bytes{2, 2}));
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(fs::EntryNames(out.path()).size(), 2u);  // no copy left aside
}

// The files of a batch are put in place in groups, but each is reported only
// once it holds its whole result under its name, and the reports come in the
// order of the files, whatever became of each (a copy, a conversion, a file
// of no kind, one gone since it was selected, one skipped at a question).
TEST(Batch, EachFileReportedInOrderOnlyOnceItIsInPlace) {
  TempFolder in, out;
  const Bytes address = Pattern(2 * records::kAdresySourceSize, 3);
  const std::vector<std::string> names = {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT", "F.DAT", "G.DAT"};
  for (const std::string& name : names) WriteBytes(in / name, address);
  WriteBytes(out / "F.DAT", {9});
  std::filesystem::remove(in / "E.DAT");
  const std::map<std::string, std::optional<TConversionKind>> kinds = {
      {"A.DAT", ckCopy}, {"B.DAT", ckAdresy}, {"C.DAT", std::nullopt}, {"D.DAT", ckAdresy},
      {"E.DAT", ckCopy}, {"F.DAT", ckCopy},   {"G.DAT", ckAdresy}};
  const auto nameOf = [](const std::string& path) { return path.substr(path.find_last_of(fs::kNameDelimiters) + 1); };
  std::vector<std::string> reported;
  const FileReport report = [&](FileOutcome outcome, const std::string& source, const std::string& target,
                                const std::string&) {
    reported.push_back(nameOf(source));
    if (outcome != FileOutcome::Done) return;
    const bool copy = kinds.at(nameOf(source)) == ckCopy;
    EXPECT_EQ(ReadBytes(target), copy ? address : testing::Converted(records::kAdresyMap, address)) << target;
  };
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No};  // F.DAT is not overwritten
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(in / name);
  const BatchSummary summary = ConvertSelected([&](const std::string& path) { return kinds.at(nameOf(path)); },
                                               AllSelected(paths), Target(out.path()), dialogs, report);
  EXPECT_EQ(reported, names);
  EXPECT_EQ(summary.done, 4);
  EXPECT_EQ(summary.noKind, 1);
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.gone, std::vector<std::string>{"E.DAT"});
  EXPECT_EQ(ReadBytes(out / "F.DAT"), Bytes{9});
  EXPECT_EQ(fs::EntryNames(out.path()).size(), 5u);  // nothing left aside
}

// The same for conversions into another folder: a name found free is taken
// only while it is still free.
TEST(Batch, ConversionKeepsAFileThatCameAtItsNameUnlessTheUserSaysYes) {
  TempFolder in, out;
  const Bytes a = Pattern(2 * records::kAdresySourceSize, 1), b = Pattern(3 * records::kAdresySourceSize, 2);
  WriteBytes(in / "A.DAT", a);
  WriteBytes(in / "B.DAT", b);
  struct OtherProgram final : BatchProgress {
    std::string folder;
    void FileStarted(int, int, const std::string&, std::int64_t) override {}
    void FileBytesDone(std::int64_t) override {
      if (Exists(folder + "A.DAT")) return;
      WriteBytes(folder + "A.DAT", {7});
      WriteBytes(folder + "B.DAT", {8});
    }
    bool StopRequested() override { return false; }
  } otherProgram;
  otherProgram.folder = out.dir();
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No, Answer::Yes};
  const BatchSummary summary = ConvertSelected(ckAdresy, AllSelected({in / "A.DAT", in / "B.DAT"}), Target(out.path()),
                                               dialogs, {}, &otherProgram);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(out.dir(), "A.DAT"), Overwrite(out.dir(), "B.DAT")}));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{7});
  EXPECT_EQ(ReadBytes(out / "B.DAT"), testing::Converted(records::kAdresyMap, b));
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(fs::EntryNames(out.path()).size(), 2u);  // nothing left aside
}

// A failed copy asks whether to go on: Dalej goes on with the next file.
TEST(Batch, FailedCopyAsksAndDalejGoesOn) {
  TempFolder in, out;
  std::filesystem::create_directory(out / "C.DAT");  // a folder where the copy should go
  WriteBytes(in / "C.DAT", {3});
  WriteBytes(in / "D.DAT", {4});
  ScriptedDialogs dialogs;
  const BatchSummary summary =
      ConvertSelected(ckCopy, AllSelected({in / "C.DAT", in / "D.DAT"}), Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown,
            (std::vector<Box>{{"Nie udało się skopiować pliku.\rBrak dostępu (plik lub katalog tylko do odczytu albo "
                               "bez uprawnień).\rPlik docelowy: " +
                                   out / "C.DAT" + "\rPlik źródłowy: " + in / "C.DAT" +
                                   "\rŻaden z nich nie został zmieniony.",
                               "Błąd", Icon::Warning, Buttons::YesNo}}));
  EXPECT_EQ(dialogs.offeredForAll, (std::vector<std::size_t>{0}));
  EXPECT_EQ(summary.copyFailed, 1);
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(ReadBytes(out / "D.DAT"), Bytes{4});
}

// Przerwij ends the batch at the failed copy; Dalej for all goes past every
// further failure without a box (a full disk fails every copy alike), and the
// end counts them.
TEST(Batch, FailedCopyStopsOnPrzerwijAndAsksOnceForAll) {
  TempFolder in, out;
  const char* names[] = {"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
  for (const char* name : names) {
    WriteBytes(in / name, {1});
    std::filesystem::create_directory(out / name);
  }
  WriteBytes(in / "E.DAT", {5});
  const auto rows = AllSelected({in / "A.DAT", in / "B.DAT", in / "C.DAT", in / "D.DAT", in / "E.DAT"});
  {
    ScriptedDialogs dialogs;
    dialogs.afterFailedCopy = {{Answer::Yes, false}, {Answer::No, false}};
    const BatchSummary summary = ConvertSelected(ckCopy, rows, Target(out.path()), dialogs);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(summary.copyFailed, 2);
    EXPECT_TRUE(summary.stopped);
    EXPECT_FALSE(Exists(out / "E.DAT"));
  }
  ScriptedDialogs dialogs;
  dialogs.afterFailedCopy = {{Answer::Yes, true}};
  const BatchSummary summary = ConvertSelected(ckCopy, rows, Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(summary.copyFailed, 4);
  EXPECT_EQ(summary.copyFailedUnasked, 3);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(ReadBytes(out / "E.DAT"), Bytes{5});
}

// A file removed or renamed since it was selected is passed over without a
// question (it is of no wrong kind), the batch goes on, and the summary names it.
TEST(Batch, AFileGoneSinceSelectedIsPassedOverAndTheBatchGoesOn) {
  for (const TConversionKind kind : {ckAdresy, ckCopy}) {
    TempFolder in, out;
    WriteBytes(in / "A.DAT", Pattern(kAddress, 6));
    WriteBytes(in / "C.DAT", Pattern(kAddress, 7));
    ScriptedDialogs dialogs;
    std::vector<FileOutcome> outcomes;
    const BatchSummary summary =
        ConvertSelected(kind, AllSelected({in / "A.DAT", in / "B.DAT", in / "C.DAT"}), Target(out.path()), dialogs,
                        [&](FileOutcome outcome, const std::string&, const std::string&, const std::string&) {
                          outcomes.push_back(outcome);
                        });
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(summary.gone, (std::vector<std::string>{"B.DAT"}));
    EXPECT_EQ(summary.done, 2);
    EXPECT_EQ(outcomes, (std::vector<FileOutcome>{FileOutcome::Done, FileOutcome::Skipped, FileOutcome::Done}));
    EXPECT_TRUE(Exists(out / "C.DAT"));
    EXPECT_FALSE(Exists(out / "B.DAT"));
  }
}

// An input/output error ends the batch at once: files before it stay converted,
// files after it are not touched and no further box is shown. The error keeps
// its code and text, and names its file, what became of it and how far the
// batch got.
TEST(Batch, IoErrorEndsTheBatch) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAddress, 6));
  WriteBytes(in / "B.DAT", Pattern(kAddress, 8));
  WriteBytes(in / "C.DAT", Pattern(kAddress, 7));
  std::filesystem::create_directory(out / "B.DAT");  // a folder where B.DAT should be written
  ScriptedDialogs dialogs;
  try {
    ConvertSelected(ckAdresy, AllSelected({in / "A.DAT", in / "B.DAT", in / "C.DAT"}), Target(out.path()), dialogs);
    FAIL() << "no error for a target that is a folder";
  } catch (const BatchError& e) {
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(e.SourcePath(), in / "B.DAT");
    EXPECT_EQ(std::string(e.what()), e.ErrorText() + "\r" + in / "B.DAT" +
                                         "\rPlik B.DAT nie został zmieniony.\rGotowe pliki: 1, nietknięte: 1.");
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(Exists(out / "A.DAT"));
  EXPECT_FALSE(Exists(out / "C.DAT"));
}

TEST(Batch, PathTooLongIsRefusedBeforeTheSizeQuestion) {
  TempFolder in, out;
#ifdef _WIN32
  const std::string longPath = in.dir() + std::string(200, 'd') + "\\" + std::string(60, 'N') + ".DAT";
#else
  std::string longPath = in.dir();
  while (longPath.size() <= 4096) longPath += std::string(200, 'd') + "/";
  longPath += "A.DAT";
#endif
  ScriptedDialogs dialogs;
  EXPECT_EQ(testing::ErrorCodeOf([&] {
              ConvertSelected(ckAdresy, AllSelected({longPath}), Target(out.path()), dialogs);
            }),
            206);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
}

#ifndef _WIN32
// A link at the target path is an entry: the overwrite question comes for it,
// also when it leads nowhere, and after No nothing is written anywhere.
TEST(Batch, LinkAtTheTargetPathIsAnEntry) {
  TempFolder in, out, elsewhere;
  WriteBytes(in / "A.DAT", Pattern(kAddress, 9));
  WriteBytes(in / "B.DAT", Pattern(kAddress, 10));
  WriteBytes(elsewhere / "B.DAT", {7});
  std::filesystem::create_symlink(elsewhere / "A.DAT", out / "A.DAT");  // leads nowhere
  std::filesystem::create_symlink(elsewhere / "B.DAT", out / "B.DAT");
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::No, Answer::No};
  const BatchSummary summary =
      ConvertSelected(ckAdresy, AllSelected({in / "A.DAT", in / "B.DAT"}), Target(out.path()), dialogs);
  EXPECT_EQ(dialogs.shown, (std::vector<Box>{Overwrite(out.dir(), "A.DAT"), Overwrite(out.dir(), "B.DAT")}));
  EXPECT_EQ(summary.skipped, 2);
  EXPECT_EQ(testing::EntryCount(elsewhere.path()), 1u);
  EXPECT_EQ(ReadBytes(elsewhere / "B.DAT"), Bytes{7});
  EXPECT_TRUE(std::filesystem::is_symlink(out / "A.DAT"));
}
#endif

// What a conversion found changed under it, or could not put back, is told in
// Polish: the line after the error's own text, and what each name now holds
// where that is not "unchanged".
TEST(BatchError, SaysWhatTheConversionFoundAndWhatEachNameHolds) {
  const std::string path = std::string("DANE") + fs::kSeparator + "ADRESY.DAT";
  const std::string backup = path + "_210";
  struct Case {
    const char* name;
    std::shared_ptr<const fs::IoError> error;  // kept whole: its kind tells
    std::string line;                          // after the error's own text; empty: none
    std::string fate;
  };
  const Case cases[] = {
      {"source cut short", std::make_shared<fs::SourceShorter>(1'370'000, 685),
       messages::SourceShorter(path, 1'370'000, 685), messages::FileUnchanged("ADRESY.DAT")},
      {"another file at the name", std::make_shared<fs::NameChanged>(), messages::NameChanged(path),
       messages::FileUnchanged("ADRESY.DAT")},
      {"second name left", std::make_shared<fs::NotPutBack>(5, fs::NotPutBack::Left::SecondName, backup), "",
       messages::BackupIsSecondName("ADRESY.DAT", "ADRESY.DAT_210")},
      {"original under its backup name",
       std::make_shared<fs::NotPutBack>(5, fs::NotPutBack::Left::OriginalInBackup, backup), "",
       messages::OriginalInBackup("ADRESY.DAT", "ADRESY.DAT_210")},
      {"not confirmed on the disk", std::make_shared<fs::NotDurable>(1117), "",
       messages::NotConfirmedOnDisk("ADRESY.DAT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExplainedIoError explained(*c.error, path);
    const std::string own = c.error->what();
    EXPECT_EQ(std::string(explained.what()), c.line.empty() ? own : fs::WithFullStop(own) + "\r" + c.line);
    EXPECT_EQ(explained.code(), c.error->code());
    const BatchError ended(explained, path, 0, 0, 1);
    EXPECT_EQ(ended.Fate(), c.fate);
  }
  EXPECT_NE(
      messages::OriginalInBackup("ADRESY.DAT", "ADRESY.DAT_210").find("oryginał jest teraz w pliku ADRESY.DAT_210"),
      std::string::npos);
}

}  // namespace
}  // namespace orvex::app
