// The folder workflow of the main window over a fake view and scripted dialogs:
// each test asserts the exact sequence of boxes that a user sees, what the panes
// and labels show, and what happened on disk. The fake view lists real folders,
// so the steps move, create and convert real files.
#include <algorithm>
#include <array>
#include <deque>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "app/window_layout.h"
#include "app/cut_list.h"
#include "app/folder_strings.h"
#include "app/kinds.h"
#include "app/messages.h"
#include "app/pane_root.h"
#include "app/workbench.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/cut_address_file.h"
#include "tests/support/panes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workflow_boxes.h"

namespace orvex::app {
namespace {

using testing::Box;
using testing::BoxB;
using testing::BoxC;
using testing::BoxD;
using testing::BoxE;
using testing::Exists;
using testing::kBoxA;
using testing::kBoxF;
using testing::Pattern;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::WriteBytes;
using Boxes = std::vector<Box>;

constexpr const char* kNoFolderChosen = "<<nie wybrano katalogu>>";
constexpr std::array<int, kPaneColumnCount> kProposedWidths = {180, 90, 110, 130};
// The laid-out name, size and type: the size as wide as the fake view measures
// the widest likely size, "999 999 999 KB" (14 characters), the name giving up as much.
constexpr std::array<int, 3> kLaidOut = {104, 96, 0};

// A window as the workbench sees it: the tree's selection, the labels, and two
// panes that list the files of real folders, sorted by name, nothing selected.
class FakeView final : public WorkbenchView {
 public:
  std::string selectedFolder;
  std::string dataLabel = kNoFolderChosen;
  std::array<std::string, 2> labels = {kStartLabel, kStartLabel};
  std::array<std::string, 2> roots = {kStartRoot, kStartRoot};
  std::array<std::array<int, kPaneColumnCount>, 2> widths = {kProposedWidths, kProposedWidths};
  int rightPartWidth = 445;
  int sourceSideWidth = 0;
  std::vector<std::pair<Pane, int>> sorts;
  testing::Rows sourceRows;

  std::string SelectedFolder() const override { return selectedFolder; }
  std::string DataFolderLabel() const override { return dataLabel; }
  void SetDataFolderLabel(const std::string& text) override { dataLabel = text; }
  void SetPaneLabel(Pane pane, const std::string& text) override { labels[Index(pane)] = text; }
  std::string PaneRoot(Pane pane) const override { return roots[Index(pane)]; }
  // The folder answers at once, as a folder that answers in a moment does, or,
  // with `answerLater`, once the test runs `answers`.
  bool answerLater = false;
  std::deque<std::function<void()>> answers;
  void SetPaneRoot(Pane pane, const std::string& root, PaneFolder::Answered answered) override {
    const auto answer = [this, pane, root, answered] {
      const std::string kept = NormalisedRoot(roots[Index(pane)], root);
      RootAnswer given;
      given.missing = !fs::FolderExists(kept);
      if (kept != roots[Index(pane)] && given.missing) given.refusal = "Nie można otworzyć katalogu " + kept;
      if (kept != roots[Index(pane)] && !given.missing) {
        roots[Index(pane)] = kept;
        widths[Index(pane)] = kProposedWidths;
        given.change = RootChange::NewFolder;
        if (pane == Pane::Source) ReadSourceFolder();
      }
      answered(given);
    };
    answerLater ? answers.push_back(answer) : answer();
  }
  // The next folder asked answers.
  void Answer() {
    ASSERT_FALSE(answers.empty());
    const std::function<void()> answer = std::move(answers.front());
    answers.pop_front();
    answer();
  }
  const SourceRows& SourceSelection() const override { return sourceRows; }
  int RightPartWidth() const override { return rightPartWidth; }
  void SetSourceSideWidth(int width) override { sourceSideWidth = width; }
  int ColumnWidth(Pane pane, PaneColumn column) const override { return widths[Index(pane)][column]; }
  void SetColumnWidth(Pane pane, PaneColumn column, int width) override { widths[Index(pane)][column] = width; }
  // 6 pixels a character and 12 of margins.
  int ColumnWidthFor(const std::string& text) const override {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return 6 * characters + 12;
  }
  // The sorts and the scrolls into sight, in the order they came.
  std::vector<std::string> sortSteps;
  static std::string Step(const char* what, Pane pane, int column) {
    return std::string(what) + (pane == Pane::Source ? " source " : " target ") + std::to_string(column);
  }
  void SortPane(Pane pane, int column) override {
    sorts.emplace_back(pane, column);
    sortSteps.push_back(Step("sort", pane, column));
  }
  void ShowInSight(Pane pane, int column) override { sortSteps.push_back(Step("sight", pane, column)); }
  std::string ProgramFileName() const override { return "ORVEX.EXE"; }

  // Selects the source pane's rows of these names.
  void Select(const std::vector<std::string>& names) {
    for (std::size_t row = 0; row < sourceRows.paths.size(); ++row)
      sourceRows.selected[row] = std::find(names.begin(), names.end(), Name(row)) != names.end();
  }
  std::vector<std::string> SourceNames() const {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < sourceRows.paths.size(); ++row) names.push_back(Name(row));
    return names;
  }
  std::array<int, 3> FirstWidths(Pane pane) const {
    return {widths[Index(pane)][0], widths[Index(pane)][1], widths[Index(pane)][2]};
  }

 private:
  static std::size_t Index(Pane pane) { return pane == Pane::Source ? 0 : 1; }
  std::string Name(std::size_t row) const {
    return sourceRows.paths[row].substr(sourceRows.paths[row].find_last_of(fs::kSeparator) + 1);
  }

 public:
  // Lists the source pane's folder anew, with nothing selected.
  void ReadSourceFolder() {
    std::vector<std::string> names;
    for (const std::string& name : fs::EntryNames(roots[0]))
      if (fs::FileExists(roots[0] + fs::kSeparator + name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    sourceRows = {};
    for (const std::string& name : names) sourceRows.paths.push_back(roots[0] + fs::kSeparator + name);
    sourceRows.selected.assign(names.size(), false);
  }
};

// Passes every box on to scripted dialogs, and runs `afterBox` after a box of that title.
class DialogsWithHook final : public Dialogs {
 public:
  DialogsWithHook(ScriptedDialogs& inner, std::string title, std::function<void()> afterBox)
      : inner_(inner), title_(std::move(title)), afterBox_(std::move(afterBox)) {}
  Answer Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) override {
    const Answer answer = inner_.Message(text, title, icon, buttons);
    if (title == title_) afterBox_();
    return answer;
  }
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& text) override {
    return inner_.InputOrCancel(caption, prompt, text);
  }

 private:
  ScriptedDialogs& inner_;
  std::string title_;
  std::function<void()> afterBox_;
};

Box Refusal(const std::string& path) {
  return {"Nie można nadpisać pliku na siebie!\r" + path, "Błąd", Icon::Warning, Buttons::YesNo};
}

// The standard error box of a program named ORVEX.EXE.
Box ErrorBox(const std::string& text) { return {text, "Orvex", Icon::Error, Buttons::Ok}; }

// A data folder holding an address file and a stock file, and a workbench over a fake view.
struct Bench {
  Bench() : Bench(nullptr) {}
  explicit Bench(Dialogs* other, BatchProgress* progress = nullptr)
      : workbench(view, other != nullptr ? *other : dialogs, progress) {
    std::filesystem::create_directory(data);
    WriteBytes(data + fs::kSeparator + "ADRESY.DAT", Pattern(2 * 685, 1));
    WriteBytes(data + fs::kSeparator + "MAGAZYN.DAT", Pattern(699, 2));
  }
  // Steps 1 and 2: the folder selected in the tree and confirmed.
  void Confirm(const std::string& folder) {
    view.selectedFolder = folder;
    workbench.btn_1Click();
  }
  void ExpectPanesUntouched() const {
    EXPECT_EQ(view.roots, (std::array<std::string, 2>{kStartRoot, kStartRoot}));
    EXPECT_EQ(view.labels, (std::array<std::string, 2>{kStartLabel, kStartLabel}));
  }

  TempFolder temp;
  std::string data = temp / "dane";
  ScriptedDialogs dialogs;
  FakeView view;
  Workbench workbench;
};

TEST(StandardErrorTitle, IsTheProgramNameCutAtItsFirstDotInLowerCaseAfterTheFirstLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"ORVEX.EXE", "Orvex"},
      {"konwerter.exe", "konwerter"},
      {"Konw.Dane.exe", "Konw"},
      {"orvex-workbench", "orvex-workbench"},
      {"OrvexWorkBench", "Orvexworkbench"},
      {"ŁĄCZNIK-ŻÓŁW.EXE", "Łącznik-żółw"},
      {"ÉTÉ", "Été"},
      {"", ""},
  };
  for (const auto& [program, title] : cases) EXPECT_EQ(StandardErrorTitle(program), title) << program;
}

TEST(AccessKeys, MarkOneLetterOfEachCaptionAndNoLetterTwice) {
  std::string letters;
  for (const layout::Control& control : layout::kControls) {
    if (!layout::IsButton(control.look)) continue;
    SCOPED_TRACE(control.name);
    const std::string marked = layout::MarkedCaption(control);
    std::string read = marked;
    const std::size_t mark = read.find('&');
    if (mark == std::string::npos) {
      EXPECT_STREQ(control.name, "btn_33");  // both letters of OK are taken
      EXPECT_EQ(layout::ButtonOfAccessKey('O'), &layout::ControlNamed("btn_1"));
      continue;
    }
    read.erase(mark, 1);
    EXPECT_EQ(read, control.text);
    EXPECT_EQ(read.find('&'), std::string::npos);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(marked[mark + 1])));
    EXPECT_EQ(layout::ButtonOfAccessKey(letter), &control);
    EXPECT_EQ(layout::ButtonOfAccessKey(static_cast<char>(std::tolower(letter))), &control);
    letters += letter;
  }
  EXPECT_EQ(letters, "OKRDBGAMFZPW");  // in the order of the Tab key
  EXPECT_EQ(layout::ButtonOfAccessKey('X'), nullptr);
}

TEST(Workbench, StepTwoTakesTheTreesSelectionWithoutATest) {
  Bench bench;
  for (const std::string& folder : {bench.data, std::string("Komputer"), std::string()}) {
    bench.Confirm(folder);
    EXPECT_EQ(bench.view.dataLabel, folder);
  }
  EXPECT_TRUE(bench.dialogs.shown.empty());
}

TEST(Workbench, StepsThreeWithoutAnExistingFolderShowBoxAAndChangeNothing) {
  for (const bool backup : {true, false}) {
    for (const char* confirmed : {"start", "computer", "nothing", "removed"}) {
      SCOPED_TRACE(std::string(backup ? "3a, " : "3b, ") + confirmed);
      Bench bench;
      if (std::string(confirmed) == "computer") bench.Confirm("Komputer");
      if (std::string(confirmed) == "nothing") bench.Confirm("");
      if (std::string(confirmed) == "removed") {
        bench.Confirm(bench.data);
        std::filesystem::remove_all(bench.data);
      }
      backup ? bench.workbench.btn_2Click() : bench.workbench.btn_33Click();
      EXPECT_EQ(bench.dialogs.shown, Boxes({kBoxA}));
      EXPECT_TRUE(bench.dialogs.inputCaptions.empty());
      bench.ExpectPanesUntouched();
    }
  }
}

TEST(Workbench, BackupMovesTheDataAwayAndMakesTheDataFolderAnewEmpty) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "a typed name" : "the proposed name taken with OK");
    Bench bench;
    bench.Confirm(bench.data);
    const std::string backup = typed ? bench.temp / "kopia" : bench.data + ".210";
    if (typed) bench.dialogs.inputs.push_back(backup);
    bench.workbench.btn_2Click();

    EXPECT_EQ(bench.dialogs.inputCaptions, std::vector<std::string>({"Podaj nazwę nowego folderu"}));
    EXPECT_EQ(bench.dialogs.shown, Boxes({BoxC(backup, bench.data), BoxD(backup, bench.data)}));
    EXPECT_EQ(bench.view.roots, (std::array<std::string, 2>{backup, bench.data}));
    EXPECT_EQ(bench.view.labels, (std::array<std::string, 2>{backup, bench.data}));
    EXPECT_EQ(bench.view.SourceNames(), std::vector<std::string>({"ADRESY.DAT", "MAGAZYN.DAT"}));
    EXPECT_TRUE(std::filesystem::is_empty(bench.data));
    EXPECT_EQ(bench.view.FirstWidths(Pane::Source), kLaidOut);
    EXPECT_EQ(bench.view.FirstWidths(Pane::Target), kLaidOut);
  }
}

TEST(Workbench, BackupAnsweredNoChangesNothing) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.dialogs.answers.push_back(Answer::No);
  bench.workbench.btn_2Click();
  EXPECT_EQ(bench.dialogs.shown, Boxes({BoxC(bench.data + ".210", bench.data)}));
  EXPECT_FALSE(Exists(bench.data + ".210"));
  EXPECT_TRUE(Exists(bench.data + fs::kSeparator + "ADRESY.DAT"));
  bench.ExpectPanesUntouched();
}

TEST(Workbench, BackupUnderAnExistingFolderNameShowsBoxB) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "a typed name" : "the proposed name taken with OK");
    Bench bench;
    const std::string backup = typed ? bench.temp / "kopia" : bench.data + ".210";
    std::filesystem::create_directory(backup);
    bench.Confirm(bench.data);
    if (typed) bench.dialogs.inputs.push_back(backup);
    bench.workbench.btn_2Click();
    EXPECT_EQ(bench.dialogs.shown, Boxes({BoxB(backup)}));
    EXPECT_TRUE(Exists(bench.data + fs::kSeparator + "ADRESY.DAT"));
    EXPECT_TRUE(std::filesystem::is_empty(backup));
    bench.ExpectPanesUntouched();
  }
}

TEST(Workbench, BackupThatCannotBeMadeShowsBoxEAndKeepsTheData) {
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"dane/kopia", "I/O error 87."}, {"plik", "I/O error 183."}, {"brak/kopia", "Invalid filename."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    WriteBytes(bench.temp / "plik", Pattern(3, 3));
    std::string backup = bench.temp / c.name;
    std::replace(backup.begin(), backup.end(), '/', fs::kSeparator);
    bench.Confirm(bench.data);
    bench.dialogs.inputs.push_back(backup);
    bench.workbench.btn_2Click();
    EXPECT_EQ(bench.dialogs.shown,
              Boxes({BoxC(backup, bench.data),
                     BoxE(backup, std::string(c.error) + "\rKatalog " + bench.data + " nie został zmieniony.")}));
    EXPECT_TRUE(Exists(bench.data + fs::kSeparator + "ADRESY.DAT"));
    EXPECT_EQ(std::filesystem::file_size(bench.temp / "plik"), 3u);
    bench.ExpectPanesUntouched();
  }
}

// Anuluj (or Esc) in the input box ends step 3a: no question follows, nothing
// moves, whether or not a folder of the proposed name exists.
TEST(Workbench, BackupCancelledInTheInputBoxChangesNothing) {
  for (const bool proposedExists : {false, true}) {
    SCOPED_TRACE(proposedExists ? "the proposed name taken" : "the proposed name free");
    Bench bench;
    if (proposedExists) std::filesystem::create_directory(bench.data + ".210");
    bench.Confirm(bench.data);
    bench.dialogs.inputs.push_back(ScriptedDialogs::kCancel);
    bench.workbench.btn_2Click();
    EXPECT_EQ(bench.dialogs.inputCaptions, std::vector<std::string>({"Podaj nazwę nowego folderu"}));
    EXPECT_TRUE(bench.dialogs.shown.empty());
    EXPECT_EQ(Exists(bench.data + ".210"), proposedExists);
    EXPECT_TRUE(Exists(bench.data + fs::kSeparator + "ADRESY.DAT"));
    bench.ExpectPanesUntouched();
  }
}

// The root of a drive (or of a mounted file system) cannot be renamed: step 3a
// says so at once, before any input box, and points to the ways that work.
TEST(Workbench, BackupOfADriveRootIsRefusedBeforeAnyQuestion) {
#ifdef _WIN32
  const TempFolder temp;
  const std::vector<std::string> roots = {fs::FullPath(temp.path()).substr(0, 3)};
#else
  const std::vector<std::string> roots = {"/", "/proc"};
#endif
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    Bench bench;
    bench.Confirm(root);
    bench.dialogs.answers.push_back(Answer::No);  // were question C ever asked
    bench.workbench.btn_2Click();
    EXPECT_EQ(bench.dialogs.shown,
              Boxes({{"Katalogu głównego dysku\r" + root +
                          "\rnie można przenieść do kopii.\r"
                          "Użyj punktu 3b) albo wybierz w punkcie 2) katalog poniżej katalogu głównego.",
                      "Informacja", Icon::Information, Buttons::Ok}}));
    EXPECT_TRUE(bench.dialogs.inputCaptions.empty());
    EXPECT_FALSE(Exists(root + ".210"));
    bench.ExpectPanesUntouched();
  }
}

// Under the backup name every path grows by the name's extra length. A file
// whose path would then pass the system's limit (259 characters on Windows,
// PATH_MAX - 1 elsewhere) stops the step before anything moves, with a box that
// names the path; one that reaches the limit exactly is moved.
TEST(Workbench, BackupThatWouldPushAPathBeyondTheLimitIsRefusedBeforeAnythingMoves) {
#ifdef _WIN32
  constexpr std::size_t kLimit = 259;
#else
  constexpr std::size_t kLimit = PATH_MAX - 1;
#endif
  for (const std::size_t over : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(over == 0 ? "at the limit" : "one past it");
    Bench bench;
    const std::string backup = bench.data + ".210";
    // Folders of 199 characters and a file that make the path under the backup
    // name `over` characters longer than the limit.
    std::size_t left = kLimit + over - backup.size() - 1;
    std::string entry;
    while (left > 200) {
      entry += std::string(199, 'k') + fs::kSeparator;
      left -= 200;
    }
    std::filesystem::create_directories(bench.data + fs::kSeparator + entry);
    entry += std::string(left, 'p');
    WriteBytes(bench.data + fs::kSeparator + entry, Pattern(3, 4));
    ASSERT_EQ((backup + fs::kSeparator + entry).size(), kLimit + over);

    bench.Confirm(bench.data);
    bench.dialogs.answers.push_back(Answer::No);
    bench.workbench.btn_2Click();
    if (over == 0) {
      EXPECT_EQ(bench.dialogs.shown, Boxes({BoxC(backup, bench.data)}));
    } else {
      EXPECT_EQ(bench.dialogs.shown,
                Boxes({{"Nie można przenieść danych do\r" + backup +
                            "\rŚcieżka pliku byłaby dłuższa, niż pozwala system:\r" + backup + fs::kSeparator + entry +
                            "\rPodaj krótszą nazwę kopii albo wybierz katalog danych o krótszej ścieżce.",
                        "Błąd", Icon::Warning, Buttons::Ok}}));
    }
    EXPECT_FALSE(Exists(backup));
    EXPECT_TRUE(Exists(bench.data + fs::kSeparator + entry));
    bench.ExpectPanesUntouched();
  }
}

TEST(Workbench, PaneThatCannotTakeItsRootShowsTheStandardErrorBoxAndTheLabelsStay) {
  ScriptedDialogs scripted;
  std::function<void()> removeBackup;
  // The backup folder vanishes while box D is shown.
  DialogsWithHook dialogs(scripted, "Informacja", [&] { removeBackup(); });
  Bench bench(&dialogs);
  const std::string backup = bench.data + ".210";
  removeBackup = [&] { std::filesystem::remove_all(backup); };
  bench.Confirm(bench.data);
  bench.workbench.btn_2Click();
  EXPECT_EQ(scripted.shown, Boxes({BoxC(backup, bench.data), BoxD(backup, bench.data),
                                   ErrorBox("Nie można otworzyć katalogu " + backup + ".")}));
  bench.ExpectPanesUntouched();
}

TEST(Workbench, InPlaceStepShowsTheDataFolderInBothPanesLaidOut) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.view.widths[0][0] = 250;
  bench.workbench.btn_33Click();
  EXPECT_TRUE(bench.dialogs.shown.empty());
  EXPECT_EQ(bench.view.roots, (std::array<std::string, 2>{bench.data, bench.data}));
  EXPECT_EQ(bench.view.labels, (std::array<std::string, 2>{bench.data, bench.data}));
  EXPECT_EQ(bench.view.FirstWidths(Pane::Source), kLaidOut);
  EXPECT_EQ(bench.view.FirstWidths(Pane::Target), kLaidOut);
}

TEST(Workbench, TypedRootsAreTakenWhenTheyNameAFolder) {
  struct Case {
    const char* typed;  // inside the temporary folder; none: Cancel
    bool taken;
  };
  const std::string sep(1, fs::kSeparator);
  const Case cases[] = {
      {"dane", true},
      {"dane/", true},  // the trailing separator is kept
      {"dane/ADRESY.DAT", false},
      {"brak", false},
      {nullptr, true},  // Cancel gives the current root back, and the label shows it
  };
  for (const Pane pane : {Pane::Source, Pane::Target}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pane == Pane::Source ? "btn_3, " : "btn_4, ") + (c.typed ? c.typed : "Cancel"));
      Bench bench;
      std::string typed = c.typed != nullptr ? bench.temp / c.typed : kStartRoot;
      std::replace(typed.begin(), typed.end(), '/', fs::kSeparator);
      if (c.typed != nullptr) bench.dialogs.inputs.push_back(typed);
      bench.view.labels = {"", ""};
      pane == Pane::Source ? bench.workbench.btn_3Click() : bench.workbench.btn_4Click();

      const std::size_t mine = pane == Pane::Source ? 0 : 1;
      EXPECT_EQ(bench.dialogs.inputCaptions,
                std::vector<std::string>({pane == Pane::Source ? "Podaj katalog ŹRÓDŁOWY" : "Podaj katalog DOCELOWY"}));
      EXPECT_EQ(bench.dialogs.shown, c.taken ? Boxes() : Boxes({kBoxF}));
      EXPECT_EQ(bench.view.roots[mine], c.taken ? typed : kStartRoot);
      EXPECT_EQ(bench.view.labels[mine], c.taken ? typed : "");
      EXPECT_EQ(bench.view.roots[1 - mine], kStartRoot);
      // A typed root has the columns as they stand at start; an untaken one keeps the pane's widths.
      const std::array<int, 3> untaken = {kProposedWidths[0], kProposedWidths[1], kProposedWidths[2]};
      EXPECT_EQ(bench.view.FirstWidths(pane), c.taken ? kLaidOut : untaken);
    }
  }
}

// A folder that answers late (a share whose server is slow): a typed root's
// box, label and columns come with its answer, and step 3b asks the target's
// folder once the source's has answered, the labels following both.
TEST(Workbench, APanesFolderThatAnswersLateIsTakenOrRefusedWhenItAnswers) {
  Bench bench;
  bench.view.answerLater = true;
  bench.dialogs.inputs = {bench.temp / "brak", bench.data};
  bench.workbench.btn_3Click();
  EXPECT_TRUE(bench.dialogs.shown.empty());
  bench.view.Answer();
  EXPECT_EQ(bench.dialogs.shown, Boxes({kBoxF}));
  bench.ExpectPanesUntouched();

  bench.workbench.btn_4Click();
  EXPECT_EQ(bench.view.labels[1], kStartLabel);
  bench.view.Answer();
  EXPECT_EQ(bench.view.roots[1], bench.data);
  EXPECT_EQ(bench.view.labels[1], bench.data);
  EXPECT_EQ(bench.view.FirstWidths(Pane::Target), kLaidOut);

  bench.Confirm(bench.data);
  bench.workbench.btn_33Click();
  EXPECT_EQ(bench.view.answers.size(), 1u);  // the source's folder alone is asked for first
  bench.view.Answer();
  EXPECT_EQ(bench.view.labels[0], kStartLabel);
  bench.view.Answer();
  EXPECT_EQ(bench.view.labels, (std::array<std::string, 2>{bench.data, bench.data}));
  EXPECT_EQ(bench.dialogs.shown, Boxes({kBoxF}));
}

TEST(Workbench, ResizeHalvesTheRightPartAndLaysTheColumnsOut) {
  Bench bench;
  bench.view.widths = {{{250, 20, 40, 99}, {10, 11, 12, 77}}};
  for (const int width : {445, 640, 1}) {
    bench.view.rightPartWidth = width;
    bench.workbench.pnl_1Resize();
    EXPECT_EQ(bench.view.sourceSideWidth, width / 2);
    EXPECT_EQ(bench.view.widths[0], (std::array<int, kPaneColumnCount>{104, 96, 0, 99}));
    EXPECT_EQ(bench.view.widths[1], (std::array<int, kPaneColumnCount>{104, 96, 0, 77}));
  }
}

TEST(Workbench, ColumnClickSortsItsOwnPaneByThatColumnEveryTime) {
  Bench bench;
  bench.workbench.lv_1ColumnClick(1);
  EXPECT_EQ(bench.workbench.SortColumn, 1);
  bench.workbench.lv_2ColumnClick(0);
  EXPECT_EQ(bench.workbench.SortColumn, 0);
  bench.workbench.lv_2ColumnClick(0);  // a second click sorts the same way again
  bench.workbench.lv_1ColumnClick(3);
  EXPECT_EQ(bench.workbench.SortColumn, 3);
  EXPECT_EQ(bench.view.sorts, (std::vector<std::pair<Pane, int>>{
                                  {Pane::Source, 1}, {Pane::Target, 0}, {Pane::Target, 0}, {Pane::Source, 3}}));
  // Each sort brings its pane's marked row and the sorted column into sight, after the rows moved.
  EXPECT_EQ(bench.view.sortSteps,
            (std::vector<std::string>{"sort source 1", "sight source 1", "sort target 0", "sight target 0",
                                      "sort target 0", "sight target 0", "sort source 3", "sight source 3"}));
}

// A sort by a column laid out hidden (the type, width 0) shows that column at
// its proposed width; a column in sight keeps the width the user gave it.
TEST(Workbench, SortingByAHiddenColumnShowsIt) {
  const struct {
    int column;
    int widthBefore;
    int widthAfter;
  } cases[] = {
      {kTypeColumn, 0, layout::kPaneColumns[kTypeColumn].proposedWidth},
      {kTypeColumn, 33, 33},
      {kSizeColumn, 0, layout::kPaneColumns[kSizeColumn].proposedWidth},
      {kModifiedColumn, 50, 50},
  };
  for (const auto& c : cases) {
    for (const Pane pane : {Pane::Source, Pane::Target}) {
      Bench bench;
      const auto column = static_cast<PaneColumn>(c.column);
      bench.view.SetColumnWidth(pane, column, c.widthBefore);
      pane == Pane::Source ? bench.workbench.lv_1ColumnClick(c.column) : bench.workbench.lv_2ColumnClick(c.column);
      EXPECT_EQ(bench.view.ColumnWidth(pane, column), c.widthAfter) << c.column << " " << c.widthBefore;
    }
  }
}

TEST(Workbench, ActionButtonConvertsTheSelectedFilesOnly) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.workbench.btn_2Click();
  bench.view.Select({"ADRESY.DAT"});
  bench.workbench.ConvertSelected(ckAdresy);
  // Boxes C and D of the backup, and the box of the texts the batch cut.
  EXPECT_EQ(bench.dialogs.shown.size(), 3u);
  EXPECT_EQ(std::filesystem::file_size(bench.data + fs::kSeparator + "ADRESY.DAT"), 2u * 557u);
  EXPECT_FALSE(Exists(bench.data + fs::kSeparator + "MAGAZYN.DAT"));
}

TEST(Workbench, ActionButtonWithNothingSelectedDoesNothing) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.workbench.btn_33Click();
  bench.workbench.ConvertSelected(ckCopy);
  bench.workbench.ConvertSelected(ckAdresy);
  EXPECT_TRUE(bench.dialogs.shown.empty());
  EXPECT_EQ(testing::EntryCount(bench.data), 2u);
}

TEST(Workbench, CopyButtonRefusesEveryFileWhenBothPanesShowOneFolder) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.workbench.btn_33Click();
  bench.view.Select({"ADRESY.DAT", "MAGAZYN.DAT"});
  bench.workbench.ConvertSelected(ckCopy);
  EXPECT_EQ(bench.dialogs.shown, Boxes({Refusal(FolderString(bench.data) + "ADRESY.DAT"),
                                        Refusal(FolderString(bench.data) + "MAGAZYN.DAT")}));
}

TEST(Workbench, ErrorEndingTheBatchReachesTheStandardErrorBox) {
  Bench bench;
  bench.Confirm(bench.data);
  bench.workbench.btn_2Click();
  // A folder where the converted file is to be written: it cannot be created.
  std::filesystem::create_directory(bench.data + fs::kSeparator + "ADRESY.DAT");
  bench.view.Select({"ADRESY.DAT", "MAGAZYN.DAT"});
  bench.dialogs.shown.clear();
  bench.workbench.ConvertSelected(ckAdresy);
  // The error in Polish, then the target and the source, what became of both, and of the batch.
  EXPECT_EQ(bench.dialogs.shown,
            Boxes({ErrorBox("Brak dostępu (plik lub katalog tylko do odczytu albo bez uprawnień).\rPlik docelowy: " +
                            bench.data + fs::kSeparator + "ADRESY.DAT\rPlik źródłowy: " + bench.data + ".210" +
                            fs::kSeparator +
                            "ADRESY.DAT\rŻaden z nich nie został zmieniony.\r"
                            "Gotowe pliki: 0, nietknięte: 1.")}));
}

// Records what a batch reports, and asks to stop where a test says.
class RecordingProgress final : public BatchProgress {
 public:
  struct File {
    int index;
    int count;
    std::string path;
    std::int64_t bytes;
    std::vector<std::int64_t> done;  // the bytes done, as reported
  };
  std::vector<File> files;
  int ended = 0;
  std::size_t boxesWhenEnded = 0;  // how many boxes had been shown when the batch ended
  bool stop = false;
  // Asks to stop when file `stopInFile` is reported done in part, not whole.
  int stopInFile = -1;
  const ScriptedDialogs* dialogs = nullptr;

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override {
    files.push_back({index, count, sourcePath, bytes, {}});
  }
  void FileBytesDone(std::int64_t done) override {
    files.back().done.push_back(done);
    if (files.back().index == stopInFile && done > 0 && done < files.back().bytes) stop = true;
  }
  bool StopRequested() override { return stop; }
  void BatchEnded() override {
    ++ended;
    if (dialogs != nullptr) boxesWhenEnded = dialogs->shown.size();
  }
};

// Three address files in the source folder, and an existing target for each,
// with a progress that records the batch.
struct ProgressBench {
  ProgressBench() : bench(nullptr, &progress) {
    progress.dialogs = &bench.dialogs;
    bench.Confirm(bench.data);
    bench.workbench.btn_2Click();
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
      WriteBytes(source(name), Pattern(3 * 685, 4));
      WriteBytes(target(name), Pattern(5, 5));
    }
    bench.view.ReadSourceFolder();
    bench.view.Select({"A.DAT", "B.DAT", "C.DAT"});
    bench.dialogs.shown.clear();
  }
  std::string source(const std::string& name) const { return bench.data + ".210" + fs::kSeparator + name; }
  std::string target(const std::string& name) const { return bench.data + fs::kSeparator + name; }
  Box Question(const std::string& name) const {
    return {messages::OverwriteQuestion(bench.data + fs::kSeparator, name), "Pytanie zasadnicze", Icon::Warning,
            Buttons::YesNo};
  }
  // The box at the end of a batch that converted only A.DAT, whose patterned texts are cut.
  Box CutBoxOfA() const {
    const std::int64_t cut = TextCutsInFile(source("A.DAT"), ckAdresy);
    return {CutNotice(cut, 1, cut), "Obcięte teksty", Icon::Information, Buttons::Ok};
  }

  RecordingProgress progress;
  Bench bench;
};

TEST(WorkbenchProgress, ReportsEachFileOfTheBatchAndTheBytesDoneInIt) {
  ProgressBench fixture;
  // A file of a few MiB is reported block by block.
  const std::int64_t big = 5000 * 685;
  WriteBytes(fixture.source("B.DAT"), Pattern(static_cast<std::size_t>(big), 6));
  fixture.bench.workbench.ConvertSelected(ckAdresy);

  auto& files = fixture.progress.files;
  ASSERT_EQ(files.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& file = files[static_cast<std::size_t>(i)];
    EXPECT_EQ(file.index, i);
    EXPECT_EQ(file.count, 3);
    EXPECT_EQ(file.path, fixture.source(std::string(1, static_cast<char>('A' + i)) + ".DAT"));
    EXPECT_EQ(file.bytes, i == 1 ? big : 3 * 685);
    ASSERT_FALSE(file.done.empty());
    EXPECT_EQ(file.done.back(), file.bytes);
    EXPECT_TRUE(std::is_sorted(file.done.begin(), file.done.end()));
  }
  EXPECT_GE(files[1].done.size(), 3u);
  EXPECT_EQ(fixture.progress.ended, 1);
}

TEST(WorkbenchProgress, StopEndsTheBatchInsideTheFileInHand) {
  ProgressBench fixture;
  fixture.progress.stopInFile = 1;  // the user stops while the second file is converted
  fixture.bench.workbench.ConvertSelected(ckAdresy);

  // The first was converted; the second given up at its next block; the third
  // neither asked about nor touched. The window says so.
  EXPECT_EQ(fixture.bench.dialogs.shown,
            Boxes({fixture.Question("A.DAT"),
                   fixture.Question("B.DAT"),
                   {"Konwersja przerwana.\rPlik B.DAT nie został zmieniony.\rGotowe pliki: 1, nietknięte: 1.",
                    "Przerwano", Icon::Information, Buttons::Ok},
                   fixture.CutBoxOfA()}));
  EXPECT_EQ(std::filesystem::file_size(fixture.target("A.DAT")), 3u * 557u);
  EXPECT_NE(std::filesystem::file_size(fixture.target("B.DAT")), 3u * 557u);
  EXPECT_EQ(std::filesystem::file_size(fixture.target("C.DAT")), 5u);
  EXPECT_EQ(fixture.progress.files.size(), 2u);
  EXPECT_EQ(fixture.progress.files[1].done, std::vector<std::int64_t>({685}));  // no block after the stop
  EXPECT_EQ(fixture.progress.ended, 1);
}

TEST(WorkbenchProgress, StopWhileAQuestionIsOpenTakesItsAnswerAsNoAndEndsTheBatch) {
  struct Case {
    const char* title;  // of the question during which the user stops
    Answer answer;      // what the user then answers
  };
  const Case cases[] = {{"Pytanie zasadnicze", Answer::Yes}, {"Pytanie zasadnicze", Answer::No}, {"Błąd", Answer::Yes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + (c.answer == Answer::Yes ? ", Tak" : ", Nie"));
    ScriptedDialogs scripted;
    RecordingProgress* progress = nullptr;
    // The user presses the stop button while a question about B.DAT is open, then answers it.
    DialogsWithHook dialogs(scripted, c.title, [&] {
      if (scripted.shown.back().text.find("B.DAT") != std::string::npos) progress->stop = true;
    });
    ProgressBench fixture;
    WriteBytes(fixture.source("B.DAT"), Pattern(3 * 685 + 1, 4));  // the size question comes too
    progress = &fixture.progress;
    Workbench workbench(fixture.bench.view, dialogs, &fixture.progress);
    // Tak for A.DAT; for B.DAT Tak to the questions before the one with the stop.
    scripted.answers = {Answer::Yes, c.answer};
    if (std::string(c.title) == "Błąd") scripted.answers.insert(scripted.answers.begin() + 1, Answer::Yes);
    workbench.ConvertSelected(ckAdresy);

    EXPECT_EQ(std::filesystem::file_size(fixture.target("A.DAT")), 3u * 557u);
    EXPECT_EQ(std::filesystem::file_size(fixture.target("B.DAT")), 5u);
    EXPECT_EQ(std::filesystem::file_size(fixture.target("C.DAT")), 5u);
    EXPECT_EQ(fixture.progress.files.size(), 2u);
    // The file asked about is the one given up, named in the report; then
    // the texts A.DAT's conversion cut (its fixture's random bytes).
    ASSERT_GE(scripted.shown.size(), 2u);
    EXPECT_EQ(scripted.shown[scripted.shown.size() - 2].text,
              "Konwersja przerwana.\rPlik B.DAT nie został zmieniony.\rGotowe pliki: 1, nietknięte: 1.");
    EXPECT_EQ(scripted.shown.back().title, "Obcięte teksty");
  }
}

// The report's counts add up to the files selected: done, passed over by a Nie, the one given up, untouched.
TEST(WorkbenchProgress, TheStoppedReportCountsTheFilesPassedOver) {
  ProgressBench fixture;
  fixture.progress.stopInFile = 1;
  fixture.bench.dialogs.answers = {Answer::No};  // A.DAT is not written over
  fixture.bench.workbench.ConvertSelected(ckAdresy);
  ASSERT_FALSE(fixture.bench.dialogs.shown.empty());
  EXPECT_EQ(fixture.bench.dialogs.shown.back().text,
            "Konwersja przerwana.\rPlik B.DAT nie został zmieniony.\rGotowe pliki: 0, pominięte: 1, nietknięte: 1.");
  EXPECT_EQ(std::filesystem::file_size(fixture.target("A.DAT")), 5u);
}

TEST(WorkbenchProgress, CopyReportsEachFileDoneAndAStopBeforeTheFirstTouchesNothing) {
  ProgressBench fixture;
  fixture.bench.workbench.ConvertSelected(ckCopy);
  ASSERT_EQ(fixture.progress.files.size(), 3u);
  for (const auto& file : fixture.progress.files) EXPECT_EQ(file.done, std::vector<std::int64_t>({3 * 685}));

  ProgressBench stopped;
  stopped.progress.stop = true;
  stopped.bench.workbench.ConvertSelected(ckCopy);
  EXPECT_EQ(stopped.bench.dialogs.shown, Boxes({{"Konwersja przerwana.\rGotowe pliki: 0, nietknięte: 3.", "Przerwano",
                                                 Icon::Information, Buttons::Ok}}));
  EXPECT_TRUE(stopped.progress.files.empty());
  EXPECT_EQ(std::filesystem::file_size(stopped.target("A.DAT")), 5u);
  EXPECT_EQ(stopped.progress.ended, 1);
}

TEST(WorkbenchProgress, BatchEndsBeforeItsErrorIsShown) {
  ProgressBench fixture;
  std::filesystem::remove(fixture.target("B.DAT"));
  std::filesystem::create_directory(fixture.target("B.DAT"));  // cannot be created as a file
  fixture.bench.workbench.ConvertSelected(ckAdresy);
  EXPECT_EQ(fixture.bench.dialogs.shown,
            Boxes({fixture.Question("A.DAT"),
                   ErrorBox("Brak dostępu (plik lub katalog tylko do odczytu albo bez uprawnień).\rPlik docelowy: " +
                            fixture.target("B.DAT") + "\rPlik źródłowy: " + fixture.source("B.DAT") +
                            "\rŻaden z nich nie został zmieniony.\rGotowe pliki: 1, nietknięte: 1."),
                   fixture.CutBoxOfA()}));
  EXPECT_EQ(fixture.progress.ended, 1);
  EXPECT_EQ(fixture.progress.boxesWhenEnded, 1u);
  EXPECT_EQ(std::filesystem::file_size(fixture.target("C.DAT")), 5u);
}

// A data folder that another run changes (another window, the command line,
// another computer on the share): the box says who, and nothing changes, in
// a batch in place as in the backup of step 3a.
TEST(Workbench, AFolderInUseElsewhereShowsWhoAndChangesNothing) {
  for (const bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "step 3a" : "a batch in place");
    Bench bench;
    bench.Confirm(bench.data);
    if (!backup) {
      bench.workbench.btn_33Click();
      bench.view.Select({"ADRESY.DAT"});
    }
    const testing::ForeignLock other(bench.data, testing::OtherComputersRun());
    ASSERT_TRUE(other.Held());
    if (backup)
      bench.workbench.btn_2Click();
    else
      bench.workbench.ConvertSelected(ckAdresy);
    ASSERT_FALSE(bench.dialogs.shown.empty());
    const Box& box = bench.dialogs.shown.back();
    EXPECT_EQ(box.title, "Folder zajęty");
    EXPECT_EQ(box.icon, Icon::Warning);
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.text.rfind("Folder " + bench.data, 0), 0u) << box.text;
    EXPECT_NE(box.text.find(" jest teraz zmieniany przez inny program: orvex-workbench.exe (4711), użytkownik jan, "
                            "komputer BIURO-2, od "),
              std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find(".\rNic nie zostało zmienione. Spróbuj ponownie, gdy tamten skończy."), std::string::npos);
    EXPECT_FALSE(Exists(bench.data + ".210"));
    EXPECT_FALSE(Exists(bench.data + fs::kSeparator + "ADRESY.DAT_210"));
    EXPECT_EQ(testing::ReadBytes(bench.data + fs::kSeparator + "ADRESY.DAT"), Pattern(2 * 685, 1));
  }
}

// The end of a batch that cut texts: one box, and the list saved where the
// user says, as a spreadsheet reads it.
struct CutBench {
  CutBench() {
    bench.Confirm(bench.data);
    bench.workbench.btn_2Click();
    WriteBytes(source, testing::AddressFileWithCuts());
    bench.view.ReadSourceFolder();
    bench.view.Select({"ADRESY.DAT"});
    bench.dialogs.shown.clear();
  }
  Bench bench;
  std::string source = bench.data + ".210" + fs::kSeparator + "ADRESY.DAT";
  std::string list = bench.temp / "lista.csv";
  const Box box{
      "Konwersja obcięła 4 teksty w 1 pliku: ORVEX-A mieści w tych polach mniej znaków niż ORVEX-B.\r"
      "Lista podaje plik, rekord, pole i cały tekst obok części, która została.",
      "Obcięte teksty", Icon::Information, Buttons::Ok};
};

TEST(WorkbenchCuts, BatchThatCutTextsEndsWithOneBoxAndSavesTheListAsTheUserSays) {
  CutBench fixture;
  fixture.bench.dialogs.offerToSave = {Answer::Yes};
  fixture.bench.dialogs.savePaths = {fixture.list};
  fixture.bench.workbench.ConvertSelected(ckAdresy);
  EXPECT_EQ(fixture.bench.dialogs.shown, Boxes({fixture.box}));
  EXPECT_EQ(fixture.bench.dialogs.suggestedNames, std::vector<std::string>{"obciete_teksty.csv"});
  // UTF-8 with its byte order mark, semicolons, one line per cut, Polish letters decoded.
  std::string expected = "\xEF\xBB\xBFplik;rekord;pole;pojemność;tekst;zostaje\r\n";
  for (const testing::ExpectedCut& cut : testing::kAddressFileCuts)
    expected += fixture.source + ";" + std::to_string(cut.record) + ";" + std::to_string(cut.offset) + ";" +
                std::to_string(cut.capacity) + ";" + cut.text + ";" + cut.kept + "\r\n";
  const testing::Bytes saved = testing::ReadBytes(fixture.list);
  EXPECT_EQ(std::string(saved.begin(), saved.end()), expected);
}

TEST(WorkbenchCuts, CancelOrAFailedSaveComesBackToTheBoxAndOkEndsIt) {
  struct Case {
    const char* what;
    std::optional<std::string> path;  // from the save dialog
    std::size_t boxes;                // shown in all
  };
  const TempFolder elsewhere;
  const Case cases[] = {
      {"Anuluj in the save dialog", std::nullopt, 2},
      {"a folder that is not there", elsewhere / "brak" + fs::kSeparator + "lista.csv", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CutBench fixture;
    fixture.bench.dialogs.offerToSave = {Answer::Yes, Answer::Ok};
    fixture.bench.dialogs.savePaths = {c.path};
    fixture.bench.workbench.ConvertSelected(ckAdresy);
    const auto& shown = fixture.bench.dialogs.shown;
    ASSERT_EQ(shown.size(), c.boxes);
    EXPECT_EQ(shown.front(), fixture.box);
    EXPECT_EQ(shown.back(), fixture.box);
    if (c.boxes == 3) {
      EXPECT_EQ(shown[1],
                (Box{"Nie udało się zapisać listy do pliku\r" + *c.path, "Błąd", Icon::Warning, Buttons::Ok}));
    }
  }
}

TEST(WorkbenchCuts, BatchThatCutNothingShowsNoBox) {
  CutBench fixture;
  WriteBytes(fixture.source, testing::Bytes(3 * 685, 0));
  fixture.bench.workbench.ConvertSelected(ckAdresy);
  EXPECT_TRUE(fixture.bench.dialogs.shown.empty());
  EXPECT_TRUE(fixture.bench.dialogs.suggestedNames.empty());
}

}  // namespace
}  // namespace orvex::app
