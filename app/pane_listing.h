// What a file pane lists, apart from any window toolkit: the files of its root
// folder (no folders, hidden ones included), their order, which of them are
// selected, and how the listing follows the folder. Both windows draw a listing
// and tell it what the user did; the batch reads the source pane's rows from it.
//
// A change in the folder reaches the listing by name (Apply): the row of that one
// file comes, goes or takes its new size and time, so a change costs the same in
// a folder of ten files or of 20,000. A created, removed or renamed file puts the
// rows back in name order first, as a reading of the folder does; a file that
// only grew keeps its row where it stands, so a sort by a column lasts. A change
// that brings or takes many rows at once (a reading again, a bunch of the watch's
// changes) makes the rows anew in one pass and tells the view one reset, the
// selection kept on its files: row by row, each row would shift all after it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_reads.h"
#include "app/panes.h"
#include "fs/file_layer.h"

namespace orvex::app {

// One row: a file of the folder, whether it is selected, and the name of its type
// once asked for (the type is named only when a row is shown or sorted by it).
struct PaneEntry : fs::FileEntry {
  bool selected = false;
  mutable std::optional<std::string> type;
};

// Compares two entries by a pane column: negative when `a` stands before `b`,
// positive after, 0 only for one name. Entries equal in the column fall back on
// name order, so every sort is a total order; an unknown column sorts by name.
// The type column compares the types' names, which must have been given.
int ComparePaneItems(const PaneEntry& a, const PaneEntry& b, int sortColumn);

// The order of the rows: name order after a reading, or the column last
// clicked in this pane, reversed by a second click on it.
struct PaneOrder {
  int column = kNameColumn;
  bool descending = false;
  bool clicked = false;  // the heading shows the sort arrow
};

// What a view is told of each change, so that it redraws only what changed. Each
// Begin comes before the listing changes, its End after.
class PaneListingObserver {
 public:
  virtual ~PaneListingObserver() = default;
  virtual void BeginReset() {}
  virtual void EndReset() {}
  virtual void BeginInsert(int /*row*/) {}
  virtual void EndInsert() {}
  virtual void BeginRemove(int /*row*/) {}
  virtual void EndRemove() {}
  virtual void RowChanged(int /*row*/) {}
  virtual void BeginReorder() {}
  // `newRowOf[old]` is the row where the entry of row `old` stands now.
  virtual void EndReorder(const std::vector<int>& /*newRowOf*/) {}
  // The order (and so the heading's sort arrow) changed.
  virtual void OrderChanged() {}
};

// What a pane did when given a root.
enum class RootChange {
  None,       // the same folder, watched: nothing to do
  ReadAgain,  // the same folder read again (no watch follows it): selection kept
  NewFolder,  // another folder, or another one standing at the same root: nothing selected
};

class PaneListing final : public SourceRows {
 public:
  // Names the type of a file by its name ("Plik DAT"); the Win32 window asks the shell.
  using TypeNamer = std::function<std::string(const std::string& fileName)>;

  explicit PaneListing(TypeNamer typeOf = DefaultTypeOf);

  // The view that draws this listing, or none.
  void SetObserver(PaneListingObserver* observer) { observer_ = observer; }

  // Lists `typed` (kept as NormalisedRoot gives it). The same root again reads
  // nothing, unless another folder stands there now (step 3a moved the listed one
  // away and made it anew) or no watch follows the folder. Throws PaneRootError,
  // keeping the old root and rows, when the folder cannot be listed.
  RootChange SetRoot(const std::string& typed);
  // The same in two halves, for a reading made beside the window's thread:
  // what giving the pane `typed` asks of the folder (nothing is read here), and
  // then the rows taken from what the reading found, by SetRoot's rules.
  struct RootAsk {
    std::string root;  // as the pane keeps it
    bool sameRoot = false;
    FolderAsk ask;  // a watch started on a new folder, or on another one standing at the same root
  };
  RootAsk AskRoot(const std::string& typed) const;
  RootChange TakeRoot(const RootAsk& asked, FolderRead& read);
  // The root as the pane keeps it, and the folder it names: a full path without
  // a separator at its end, but at a drive's or the system's root.
  const std::string& Root() const { return root_; }
  const std::string& Folder() const { return folder_; }
  // Whether a watch follows the folder; an unwatched pane reads its folder again
  // when given its own root (steps 3a and 3b) and on F5.
  void SetWatched(bool watched) { watched_ = watched; }
  bool Watched() const { return watched_; }

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  bool RowSelected(int row) const override { return Entry(row).selected; }
  std::string RowPath(int row) const override;
  const PaneEntry& Entry(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  const std::string& TypeOf(int row) const;
  // The row of the file `name`, or -1.
  int RowOf(const std::string& name) const;

  void Select(int row, bool selected) { rows_.at(static_cast<std::size_t>(row)).selected = selected; }
  void SelectAll(bool selected);
  std::vector<int> SelectedRows() const;

  // A click on a column's heading: the rows in the order of that column
  // (ComparePaneItems); a second click on the same column, with no reading of the
  // folder between, reverses the order.
  void SortByClick(int column);
  const PaneOrder& Order() const { return order_; }

  // A change in the folder reported for the file `name`: its row comes, goes or
  // takes the file's new size and time.
  void Apply(const std::string& name);
  // The same with the file as a reading found it: none when it is gone.
  void TakeEntry(const std::string& name, std::optional<fs::FileEntry> file);
  // A bunch of such changes (the watch's names with what a reading found for
  // them), applied as TakeEntry applies each, the last of one name winning.
  using FoundEntries = std::vector<std::pair<std::string, std::optional<fs::FileEntry>>>;
  void TakeEntries(FoundEntries entries);
  // Reads the whole folder again (F5, or a watch that lost changes): rows come
  // and go by name, the selection stays on its files.
  void ReadAgain();
  // The same with the folder as a reading found it (FolderAsk{Folder()}).
  // False when the reading broke off midway: that tells nothing of the files
  // after the break, and no row goes for it.
  bool TakeListing(FolderRead& read);
  // The rename rule: a new name is one name in this folder and never replaces
  // another entry. Gives 0 and moves the row to its new name (still selected),
  // or the Windows error code with nothing changed.
  int Rename(int row, const std::string& newName);
  // The same rule in two halves, for a name edited in place (F2, or the slow
  // second click), whose row must not move while the edit closes: the file
  // renamed when the edit closes with `newName`, and then, once the edit has
  // closed, its row moved to the new name (EditClosed), which keeps the row
  // selected and current. A refused name changes nothing; its reason is shown
  // only after the edit has closed, so that the edited name never stands as a
  // second row of a name that is taken.
  struct EditedName {
    bool renamed = false;
    std::string from, to;
    std::string refusal;  // why the name was refused, as the user reads it; empty when nothing was refused
  };
  EditedName NameEdited(int row, const std::string& newName) const;
  // Gives the refusal to show, empty when there is none.
  std::string EditClosed(const EditedName& edited);

  // The type named for a file of no shell: "Plik" and the extension in capitals.
  static std::string DefaultTypeOf(const std::string& fileName);

 private:
  // The two halves of Rename: the file renamed by the rule, and then its row moved to the new name.
  int RenameFile(int row, const std::string& newName) const;
  void Renamed(const std::string& from, const std::string& to);
  void Reset(std::vector<fs::FileEntry> files);
  // The rows made anew from `files`, which stand in name order, each file
  // selected that was selected before, told to the view as one reset.
  void Remake(std::vector<fs::FileEntry> files);
  // Sorts `files` by name, comparing only the names not shown when the rows are in name order.
  void PutInNameOrder(std::vector<fs::FileEntry>& files) const;
  bool InNameOrder() const { return order_.column == kNameColumn && !order_.descending; }
  // Puts the rows in `compare`'s order, telling the view where each went.
  void Reorder(const std::function<bool(const PaneEntry&, const PaneEntry&)>& before);
  void BackToNameOrder();
  void Insert(PaneEntry entry);
  void RemoveRow(int row);
  void UpdateRow(int row, const fs::FileEntry& file);

  TypeNamer typeOf_;
  PaneListingObserver* observer_ = nullptr;
  std::string root_;
  std::string folder_;
  std::optional<fs::FileId> identity_;  // of the folder listed
  bool watched_ = true;
  std::vector<PaneEntry> rows_;
  PaneOrder order_;
};

}  // namespace orvex::app
