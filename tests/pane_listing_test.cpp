// The pane listing against real folders: what it lists and in which order, how
// it keeps its root, follows changes by name, keeps the selection on its files,
// sorts by a clicked column and renames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/pane_listing.h"
#include "fs/io_error.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::Bytes;
using testing::TempFolder;
using testing::WriteBytes;

void WriteFile(const std::string& path, std::size_t size) { WriteBytes(path, Bytes(size, 0x41)); }

std::vector<std::string> Names(const PaneListing& listing) {
  std::vector<std::string> names;
  for (int row = 0; row < listing.RowCount(); ++row) names.push_back(listing.Entry(row).name);
  return names;
}

// A view that follows the listing only through what it is told, as a window's
// model does; after every change its rows must be the listing's. It also counts
// what it was told, so a change by name can be seen to touch one row only.
class MirrorView final : public PaneListingObserver {
 public:
  explicit MirrorView(const PaneListing& listing) : listing_(listing) {}
  void BeginReset() override { ++resets; }
  void EndReset() override { rows = Names(listing_); }
  void BeginInsert(int row) override { pending_ = row; }
  void EndInsert() override {
    ++inserts;
    rows.insert(rows.begin() + pending_, listing_.Entry(pending_).name);
  }
  void BeginRemove(int row) override { pending_ = row; }
  void EndRemove() override {
    ++removals;
    rows.erase(rows.begin() + pending_);
  }
  void RowChanged(int row) override {
    changed.push_back(listing_.Entry(row).name);
    rows[static_cast<std::size_t>(row)] = listing_.Entry(row).name;
  }
  void EndReorder(const std::vector<int>& newRowOf) override {
    ++reorders;
    std::vector<std::string> moved(rows.size());
    for (std::size_t old = 0; old < rows.size(); ++old) moved[static_cast<std::size_t>(newRowOf[old])] = rows[old];
    rows = moved;
  }
  void Forget() {
    resets = inserts = removals = reorders = 0;
    changed.clear();
  }

  std::vector<std::string> rows;
  std::vector<std::string> changed;
  int resets = 0, inserts = 0, removals = 0, reorders = 0;

 private:
  const PaneListing& listing_;
  int pending_ = 0;
};

class PaneListingTest : public ::testing::Test {
 protected:
  void SetUp() override { listing.SetObserver(&view); }
  void ExpectViewFollows() { EXPECT_EQ(view.rows, Names(listing)); }

  TempFolder folder;
  PaneListing listing;
  MirrorView view{listing};
};

TEST_F(PaneListingTest, ListsTheFilesOfItsRootInNameOrderWithoutFolders) {
  for (const char* name : {"b.dat", "A10.DAT", "A2.DAT", ".ukryty", "ą.dat", "Z.DAT"}) WriteFile(folder / name, 3);
  WriteFile(folder / "DUZY.DAT", 1234);
  std::filesystem::create_directory(folder / "podkatalog");
#ifndef _WIN32
  std::filesystem::create_directory_symlink(folder / "podkatalog", folder / "link_do_katalogu");
  std::filesystem::create_symlink(folder / "DUZY.DAT", folder / "link_do_pliku");
  std::filesystem::create_symlink(folder / "BRAK.DAT", folder / "link_donikad");
#endif
  EXPECT_EQ(listing.SetRoot(folder.path()), RootChange::NewFolder);
  std::vector<std::string> expected{".ukryty", "A2.DAT", "A10.DAT", "ą.dat", "b.dat", "DUZY.DAT"};
#ifndef _WIN32
  // A link is listed with the size of the file it leads to; one that leads nowhere with none.
  expected.insert(expected.end(), {"link_do_pliku", "link_donikad"});
#endif
  expected.push_back("Z.DAT");
  EXPECT_EQ(Names(listing), expected);
  ExpectViewFollows();
  EXPECT_EQ(listing.Entry(listing.RowOf("DUZY.DAT")).size, 1234);
#ifndef _WIN32
  EXPECT_EQ(listing.Entry(listing.RowOf("link_do_pliku")).size, 1234);
  EXPECT_EQ(listing.Entry(listing.RowOf("link_donikad")).size, 0);
#endif
  EXPECT_EQ(listing.RowPath(listing.RowOf("b.dat")), folder / "b.dat");
  EXPECT_EQ(listing.TypeOf(listing.RowOf("b.dat")), "Plik DAT");
  EXPECT_EQ(listing.TypeOf(listing.RowOf(".ukryty")), "Plik");
}

TEST_F(PaneListingTest, RowPathsAreTheFoldersOwnWhateverTheRootsSpelling) {
  WriteFile(folder / "A.DAT", 1);
  const std::string name = std::filesystem::path(folder.path()).filename().string();
  for (const std::string& root : {folder.dir(), folder.dir() + ".." + fs::kSeparator + name}) {
    listing.SetRoot(root);
    EXPECT_EQ(listing.Root(), root);
    EXPECT_EQ(listing.RowPath(0), folder / "A.DAT") << root;
  }
}

TEST_F(PaneListingTest, ARootThatNamesNoFolderRaisesAndTheOldRootAndRowsStay) {
  WriteFile(folder / "A.DAT", 1);
  listing.SetRoot(folder.path());
  for (const std::string& bad : {folder / "brak", folder / "A.DAT", std::string()}) {
    EXPECT_THROW(listing.SetRoot(bad), PaneRootError) << bad;
    EXPECT_EQ(listing.Root(), folder.path());
    EXPECT_EQ(Names(listing), std::vector<std::string>{"A.DAT"});
  }
  try {
    listing.SetRoot(folder / "brak");
  } catch (const PaneRootError& error) {
    EXPECT_EQ(std::string(error.what()), "Nie można otworzyć katalogu " + (folder / "brak"));
  }
}

TEST_F(PaneListingTest, TheSameRootReadsTheFolderStandingThereNowWithNothingSelected) {
  const std::string data = folder / "DANE";
  std::filesystem::create_directory(data);
  WriteFile(data + fs::kSeparator + "A.DAT", 1);
  listing.SetRoot(data);
  listing.Select(0, true);
  EXPECT_EQ(listing.SetRoot(data), RootChange::None);
  EXPECT_TRUE(listing.RowSelected(0));

  // Step 3a: the folder is moved away and made anew, empty, under the same name.
  std::filesystem::rename(data, folder / "DANE.210");
  std::filesystem::create_directory(data);
  EXPECT_EQ(listing.SetRoot(data), RootChange::NewFolder);
  EXPECT_EQ(listing.RowCount(), 0);
  // The folder made anew is the one listed now.
  EXPECT_EQ(listing.SetRoot(data), RootChange::None);
  ExpectViewFollows();
}

TEST_F(PaneListingTest, AnUnwatchedPaneReadsItsOwnRootAgainKeepingTheSelection) {
  WriteFile(folder / "B.DAT", 1);
  listing.SetRoot(folder.path());
  listing.Select(0, true);
  WriteFile(folder / "A.DAT", 1);
  EXPECT_EQ(listing.SetRoot(folder.path()), RootChange::None);  // watched: the watch brings the change
  EXPECT_EQ(listing.RowCount(), 1);
  listing.SetWatched(false);
  EXPECT_EQ(listing.SetRoot(folder.path()), RootChange::ReadAgain);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_FALSE(listing.RowSelected(0));
  EXPECT_TRUE(listing.RowSelected(1));
  ExpectViewFollows();
}

TEST_F(PaneListingTest, AChangeByNameTouchesOnlyTheRowOfThatFile) {
  for (int i = 0; i < 500; i += 2) WriteFile(folder / ("F" + std::to_string(i) + ".DAT"), 1);
  listing.SetRoot(folder.path());
  view.Forget();

  WriteFile(folder / "F7.DAT", 1);  // created
  listing.Apply("F7.DAT");
  EXPECT_EQ(listing.RowOf("F7.DAT"), 4);  // after F0, F2, F4, F6
  EXPECT_EQ(view.inserts, 1);

  WriteFile(folder / "F8.DAT", 700);  // grown
  listing.Apply("F8.DAT");
  EXPECT_EQ(listing.Entry(listing.RowOf("F8.DAT")).size, 700);
  EXPECT_EQ(view.changed, std::vector<std::string>{"F8.DAT"});

  std::filesystem::remove(folder / "F2.DAT");  // removed
  listing.Apply("F2.DAT");
  EXPECT_EQ(listing.RowOf("F2.DAT"), -1);
  EXPECT_EQ(view.removals, 1);

  std::filesystem::rename(folder / "F4.DAT", folder / "F5.DAT");  // renamed: two names
  listing.Apply("F4.DAT");
  listing.Apply("F5.DAT");
  EXPECT_EQ(listing.RowOf("F4.DAT"), -1);
  EXPECT_EQ(listing.RowOf("F5.DAT"), 1);  // after F0

  listing.Apply("NIGDY.DAT");  // came and went before it was seen
  std::filesystem::create_directory(folder / "KATALOG");
  listing.Apply("KATALOG");  // a folder is no row
  EXPECT_EQ(listing.RowCount(), 250);
  EXPECT_EQ(view.resets, 0);
  EXPECT_EQ(view.reorders, 0);
  EXPECT_EQ(view.inserts, 2);
  EXPECT_EQ(view.removals, 2);
  ExpectViewFollows();
}

TEST_F(PaneListingTest, TheSelectionStaysOnItsFilesAsRowsComeAndGo) {
  for (const char* name : {"B.DAT", "D.DAT", "F.DAT"}) WriteFile(folder / name, 1);
  listing.SetRoot(folder.path());
  listing.Select(1, true);  // D.DAT
  WriteFile(folder / "A.DAT", 1);
  listing.Apply("A.DAT");
  std::filesystem::remove(folder / "B.DAT");
  listing.Apply("B.DAT");
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "D.DAT", "F.DAT"}));
  EXPECT_EQ(listing.SelectedRows(), std::vector<int>{1});

  // A whole reading (F5, or a watch that lost changes) keeps it by name too, row by row.
  WriteFile(folder / "C.DAT", 1);
  WriteFile(folder / "F.DAT", 9);
  std::filesystem::remove(folder / "A.DAT");
  view.Forget();
  listing.ReadAgain();
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"C.DAT", "D.DAT", "F.DAT"}));
  EXPECT_EQ(listing.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(listing.Entry(2).size, 9);
  EXPECT_EQ(view.resets, 0);
  ExpectViewFollows();
}

// Many rows at once (another program copying a folder in, a folder removed and
// put back, F5): one reset of the view, never a row each, whose every insert or
// removal would shift all the rows after it; the selection stays on its files.
TEST_F(PaneListingTest, AChangeOfManyRowsIsOneResetKeepingTheSelectionOnItsFiles) {
  constexpr int kFiles = 2000;
  const auto name = [](int i) { return "F" + std::to_string(10000 + i) + ".DAT"; };
  for (int i = 0; i < kFiles; i += 2) WriteFile(folder / name(i), 1);
  listing.SetRoot(folder.path());
  std::vector<std::string> selected;
  for (int row = 0; row < listing.RowCount(); row += 3) {
    listing.Select(row, true);
    selected.push_back(listing.Entry(row).name);
  }
  const auto selectedNames = [&] {
    std::vector<std::string> names;
    for (const int row : listing.SelectedRows()) names.push_back(listing.Entry(row).name);
    return names;
  };
  listing.SortByClick(kSizeColumn);

  // A bunch of the watch's changes: 1,000 files came between the rows.
  PaneListing::FoundEntries came;
  for (int i = 1; i < kFiles; i += 2) {
    WriteFile(folder / name(i), 1);
    came.emplace_back(name(i), fs::FileEntryOf(folder.path(), name(i)));
  }
  view.Forget();
  listing.TakeEntries(came);
  EXPECT_EQ(view.resets, 1);
  EXPECT_EQ(view.inserts + view.removals + view.reorders, 0);
  EXPECT_EQ(listing.RowCount(), kFiles);
  EXPECT_EQ(listing.RowOf(name(1)), 1);  // back in name order
  for (int row = 1; row < listing.RowCount(); ++row)
    ASSERT_LT(fs::CompareFileNames(listing.Entry(row - 1).name, listing.Entry(row).name), 0) << row;
  EXPECT_FALSE(listing.Order().clicked);
  EXPECT_EQ(selectedNames(), selected);
  ExpectViewFollows();

  // F5 after the folder was removed and copied back without the last 500 files.
  std::filesystem::remove_all(folder.path());
  std::filesystem::create_directory(folder.path());
  for (int i = 0; i < kFiles - 500; ++i) WriteFile(folder / name(i), 2);
  view.Forget();
  listing.ReadAgain();
  EXPECT_EQ(view.resets, 1);
  EXPECT_EQ(view.inserts + view.removals + view.reorders, 0);
  EXPECT_EQ(listing.RowCount(), kFiles - 500);
  EXPECT_EQ(listing.Entry(0).size, 2);
  selected.erase(std::remove_if(selected.begin(), selected.end(),
                                [&](const std::string& n) { return n >= name(kFiles - 500); }),
                 selected.end());
  EXPECT_EQ(selectedNames(), selected);
  ExpectViewFollows();

  // The folder gone: every row goes in one reset.
  std::filesystem::remove_all(folder.path());
  view.Forget();
  listing.ReadAgain();
  EXPECT_EQ(listing.RowCount(), 0);
  EXPECT_EQ(view.resets, 1);
  EXPECT_EQ(view.removals, 0);
  ExpectViewFollows();
}

// Many files that only grew keep their rows, also in a column's order, and a
// few that come in a big bunch are told row by row.
TEST_F(PaneListingTest, ABunchOfGrownFilesKeepsItsRowsAndAFewNewOnesComeRowByRow) {
  for (int i = 0; i < 300; ++i)
    WriteFile(folder / ("F" + std::to_string(100 + i) + ".DAT"), static_cast<std::size_t>(300 - i));
  listing.SetRoot(folder.path());
  listing.SortByClick(kSizeColumn);
  const std::vector<std::string> bySize = Names(listing);
  PaneListing::FoundEntries changes;
  for (int i = 0; i < 300; ++i) {
    const std::string file = "F" + std::to_string(100 + i) + ".DAT";
    WriteFile(folder / file, static_cast<std::size_t>(1000 - i));
    changes.emplace_back(file, fs::FileEntryOf(folder.path(), file));
  }
  view.Forget();
  listing.TakeEntries(changes);
  EXPECT_EQ(Names(listing), bySize);
  EXPECT_EQ(view.changed.size(), 300u);
  EXPECT_EQ(view.resets + view.inserts + view.reorders, 0);
  EXPECT_TRUE(listing.Order().clicked);

  WriteFile(folder / "A.DAT", 1);
  changes.emplace_back("A.DAT", fs::FileEntryOf(folder.path(), "A.DAT"));
  changes.emplace_back("NIGDY.DAT", std::nullopt);
  view.Forget();
  listing.TakeEntries(changes);
  EXPECT_EQ(view.resets, 0);
  EXPECT_EQ(view.inserts, 1);
  EXPECT_EQ(listing.RowOf("A.DAT"), 0);
  ExpectViewFollows();
}

TEST_F(PaneListingTest, AClickSortsBySizeASecondReversesAndAFileThatComesPutsNameOrderBack) {
  WriteFile(folder / "A.DAT", 30);
  WriteFile(folder / "B.DAT", 10);
  WriteFile(folder / "C.DAT", 20);
  WriteFile(folder / "D.DAT", 10);
  listing.SetRoot(folder.path());
  listing.Select(0, true);  // A.DAT

  listing.SortByClick(kSizeColumn);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"B.DAT", "D.DAT", "C.DAT", "A.DAT"}));  // names among equals
  EXPECT_TRUE(listing.Order().clicked);
  EXPECT_FALSE(listing.Order().descending);
  listing.SortByClick(kSizeColumn);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "C.DAT", "D.DAT", "B.DAT"}));
  EXPECT_TRUE(listing.Order().descending);
  EXPECT_EQ(listing.SelectedRows(), std::vector<int>{0});  // the selection follows its file
  listing.SortByClick(kSizeColumn);
  EXPECT_FALSE(listing.Order().descending);
  ExpectViewFollows();

  // A file that only grew keeps its row and the sort; one that came puts the rows in name order.
  WriteFile(folder / "B.DAT", 50);
  listing.Apply("B.DAT");
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"B.DAT", "D.DAT", "C.DAT", "A.DAT"}));
  EXPECT_EQ(listing.Entry(0).size, 50);
  EXPECT_TRUE(listing.Order().clicked);
  WriteFile(folder / "E.DAT", 1);
  listing.Apply("E.DAT");
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"}));
  EXPECT_FALSE(listing.Order().clicked);
  EXPECT_EQ(listing.SelectedRows(), std::vector<int>{0});
  ExpectViewFollows();

  // After a reading the first click on the column sorts upwards again.
  listing.SortByClick(kNameColumn);
  EXPECT_EQ(listing.Entry(0).name, "A.DAT");
  listing.SortByClick(kNameColumn);
  EXPECT_EQ(listing.Entry(0).name, "E.DAT");
  listing.SortByClick(kTypeColumn);  // one type: name order among equals
  EXPECT_EQ(listing.Entry(0).name, "A.DAT");
  ExpectViewFollows();
}

// A file renamed outside the program to the same name in other letter case, told
// by its old and its new name as a folder watch tells it: one row, spelt as the
// folder spells it (on Windows both names reach the same file).
TEST_F(PaneListingTest, ANameThatOnlyChangedLetterCaseStaysOneRow) {
  WriteFile(folder / "A.DAT", 1);
  WriteFile(folder / "B.DAT", 2);
  listing.SetRoot(folder.path());
  std::filesystem::rename(folder / "A.DAT", folder / "a.dat");
  listing.Apply("A.DAT");
  listing.Apply("a.dat");
  // As a fresh reading of the folder shows it (Wine keeps a case-only rename's old spelling).
  PaneListing fresh;
  fresh.SetRoot(folder.path());
  EXPECT_EQ(Names(listing), Names(fresh));
  EXPECT_EQ(listing.RowCount(), 2);
  ExpectViewFollows();
}

TEST_F(PaneListingTest, RenamesToOneNewNameAndNeverOntoAnotherFile) {
  WriteFile(folder / "A.DAT", 1);
  WriteFile(folder / "B.DAT", 2);
  listing.SetRoot(folder.path());
  listing.Select(0, true);
  view.Forget();
  EXPECT_EQ(listing.Rename(0, "C.DAT"), 0);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"B.DAT", "C.DAT"}));
  EXPECT_TRUE(listing.RowSelected(1));
  // The row was moved, not taken out and put back: a view's selection goes with it.
  EXPECT_EQ(view.removals + view.inserts, 0);
  EXPECT_EQ(view.reorders, 1);
  EXPECT_TRUE(testing::Exists(folder / "C.DAT"));

  struct Refused {
    std::string name;
    int code;
  };
  for (const Refused& refused : {Refused{"B.DAT", fs::kErrorAlreadyExists},
                                 Refused{std::string("x") + fs::kSeparator + "y", fs::kErrorPathNotFound},
                                 Refused{"..", fs::kErrorPathNotFound}, Refused{"", fs::kErrorPathNotFound}}) {
    EXPECT_EQ(listing.Rename(1, refused.name), refused.code) << refused.name;
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"B.DAT", "C.DAT"}));
  }
  EXPECT_EQ(testing::ReadBytes(folder / "B.DAT").size(), 2u);
  ExpectViewFollows();
}

// A name edited in place: renamed when the edit closes, its row moved once it
// has closed; a name that is taken is refused in Polish with nothing changed.
TEST_F(PaneListingTest, AnEditedNameIsRenamedOrRefusedInPolish) {
  WriteFile(folder / "A.DAT", 1);
  WriteFile(folder / "B.DAT", 2);
  listing.SetRoot(folder.path());
  listing.Select(1, true);

  const PaneListing::EditedName taken = listing.NameEdited(0, "B.DAT");
  EXPECT_FALSE(taken.renamed);
  EXPECT_EQ(taken.refusal, "Nie można zmienić nazwy pliku.\rPlik lub folder o nazwie B.DAT już jest w tym katalogu.");
  EXPECT_EQ(listing.EditClosed(taken), taken.refusal);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_EQ(testing::ReadBytes(folder / "A.DAT").size(), 1u);

  const PaneListing::EditedName same = listing.NameEdited(1, "B.DAT");
  EXPECT_FALSE(same.renamed);
  EXPECT_TRUE(same.refusal.empty());

  const PaneListing::EditedName renamed = listing.NameEdited(1, "0.DAT");
  EXPECT_TRUE(renamed.renamed);
  EXPECT_TRUE(testing::Exists(folder / "0.DAT"));
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.DAT", "B.DAT"}));  // the row waits for the edit to close
  EXPECT_EQ(listing.EditClosed(renamed), "");
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"0.DAT", "A.DAT"}));
  EXPECT_TRUE(listing.RowSelected(0));
  ExpectViewFollows();
}

TEST(ComparePaneItems, OrdersByColumnThenByName) {
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
  const auto entry = [](const char* name, std::int64_t size, std::int64_t modified, const char* type) {
    PaneEntry e;
    e.name = name;
    e.size = size;
    e.modified = modified;
    e.type = type;
    return e;
  };
  struct Case {
    PaneEntry a, b;
    int column, sign;
  };
  const Case cases[] = {
      {entry("a", 1, 0, "x"), entry("B", 0, 0, "x"), kNameColumn, -1},     // letter case ignored
      {entry("a2", 0, 0, "x"), entry("a10", 0, 0, "x"), kNameColumn, -1},  // digits by value
      {entry("ż", 0, 0, "x"), entry("z", 0, 0, "x"), kNameColumn, 1},
      {entry("A", 0, 0, "x"), entry("a", 0, 0, "x"), kNameColumn, -1},  // tied names told apart exactly
      {entry("b", 1, 0, "x"), entry("a", 2, 0, "x"), kSizeColumn, -1},
      {entry("b", 2, 0, "x"), entry("a", 2, 0, "x"), kSizeColumn, 1},  // equal sizes: by name
      {entry("a", 0, 5, "x"), entry("b", 0, 4, "x"), kModifiedColumn, 1},
      {entry("a", 0, kLatest, "x"), entry("b", 0, kEarliest, "x"), kModifiedColumn, 1},  // the range's ends
      {entry("b", 0, 0, "Plik A"), entry("a", 0, 0, "Plik B"), kTypeColumn, -1},
      {entry("a", 0, 0, "x"), entry("a", 0, 0, "x"), kNameColumn, 0},
      {entry("b", 0, 0, "x"), entry("a", 0, 0, "x"), 99, 1},  // an unknown column sorts by name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePaneItems(c.a, c.b, c.column), c.sign) << c.a.name << " " << c.b.name << " " << c.column;
    EXPECT_EQ(ComparePaneItems(c.b, c.a, c.column), -c.sign) << c.a.name << " " << c.b.name << " " << c.column;
  }
}

}  // namespace
}  // namespace orvex::app
