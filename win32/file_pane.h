// A file pane (lv_1, lv_2): a virtual report-view list view that draws the pane
// listing of its root folder, with the shell's icons, sizes, types and times.
// The list view holds no rows: it asks for the text and icon of each row it
// shows, and the shell is asked for an icon or a type name only for those rows
// (and once per kind of file). The folder watch hands changed names to the
// listing, so a change costs the same in a folder of ten files or 20,000.
// Several rows can be selected, and the selection stays visible without the
// focus; a click on a column heading sorts the rows by that column (a second
// click reverses them) until a file comes or goes; a name is renamed in place
// with F2 or a slow second click on the one selected row, never onto another
// file; F5 reads the folder again.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/pane_folder.h"
#include "app/panes.h"
#include "win32/win32_api.h"

namespace orvex::win32 {

class FilePane final : public app::SourceRows,
                       private app::PaneListingObserver,
                       private app::PaneView,
                       private app::WindowThread {
 public:
  // Tells the window that a rename failed, with the error's text.
  using RenameFailed = std::function<void(const std::string& text)>;

  // `changed` is the message the folder watch posts to `parent`, with `id` as
  // its wParam; `readingChanged` tells the window that a reading of the folder
  // answered or is late (its label and count follow).
  FilePane(HWND parent, int id, UINT changed, RenameFailed renameFailed, std::function<void()> readingChanged);
  FilePane(const FilePane&) = delete;
  FilePane& operator=(const FilePane&) = delete;

  HWND Handle() const { return list_; }
  const app::PaneListing& Listing() const { return folder_.Listing(); }

  // The root as the pane keeps it.
  const std::string& Root() const { return Listing().Root(); }
  // Lists `typed` as the new root (kept as NormalisedRoot gives it), with
  // nothing selected, scrolled to the top left and the proposed column widths.
  // The folder is read beside the window's thread (app::PaneFolder): `answered`
  // runs once it has answered; a folder that cannot be listed is refused there.
  void SetRoot(const std::string& typed, app::PaneFolder::Answered answered = {});
  app::PaneFolder& Folder() { return folder_; }

  int RowCount() const override;
  bool RowSelected(int row) const override;
  std::string RowPath(int row) const override;
  // The name shown in a row (for the window's tests and the screen reader).
  std::wstring RowName(int row) const;

  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width) override;
  // A heading clicked: rows in the order of `column`, name order among equals;
  // the same column again reverses them.
  void Sort(int column);

  // The folder watch posted changes: their rows are updated.
  void FolderChanged();
  // F5 (the window hands it over): the whole folder read again, the selection
  // kept on its files; `brokeOff` is given the text that says so when the
  // reading broke off midway.
  void ReadAgain(std::function<void(const std::string& text)> brokeOff = {});
  // Notifications of the list view; gives true and `result` when it took one.
  bool OnNotify(const NMHDR& header, LRESULT& result);
  // The window's font and dots per inch, at the start and when the window moves
  // to a screen of another DPI; column widths are given at 96 dots per inch.
  void SetFont(HFONT font, int dpi);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Around every change of the listing: the list view's selection and focus go
  // into the listing before, and come back on the rows where their files stand after.
  template <typename Work>
  void Changing(Work&& change);
  void ShowRows(bool newFolder);
  void ShowSortArrow();
  void GiveText(NMLVDISPINFOW& info);
  int FindRow(const NMLVFINDITEMW& find) const;
  int SelectedCount() const;
  // Every row out of the selection in one call, unpainted, before a key or a
  // click that leaves one row selected.
  void ClearSelectionAtOnce();
  int ShownSelectedCount() const;
  // LVN_ITEMCHANGED and LVN_ODSTATECHANGED: the selection the list view holds now.
  void FollowSelection(const NMHDR& header);
  void StartRename(int row);
  void FinishRename(int row, const wchar_t* newName);
  void ShowFromStart() override;
  void Change(const std::function<void()>& change) override { Changing(change); }
  void ReadingChanged() override { readingChanged_(); }
  // app::WindowThread: a message posted to the list view, run when it comes.
  void Post(std::function<void()> work) override;

  void EndReset() override { Moved(0); }
  void BeginInsert(int row) override { Moved(row); }
  void BeginRemove(int row) override { Moved(row); }
  void RowChanged(int row) override { firstChangedRow_ = std::min(firstChangedRow_, row); }
  void EndReorder(const std::vector<int>&) override { Moved(0); }
  void Moved(int fromRow) {
    rowsMoved_ = true;
    firstChangedRow_ = std::min(firstChangedRow_, fromRow);
  }
  // The last row that the list view shows, in part or whole.
  int LastRowOnScreen() const;

  HWND list_;
  int dpi_ = 96;
  app::PaneFolder folder_;
  RenameFailed renameFailed_;
  std::function<void()> readingChanged_;
  bool rowsMoved_ = false;
  int firstChangedRow_ = std::numeric_limits<int>::max();  // since the rows were last shown
  std::string focusedName_;
  // Which rows the list view holds selected, by row number, as its
  // notifications tell (an owner-data list view keeps its selection by number
  // as its count changes).
  std::vector<bool> shownSelected_;
  std::vector<app::PaneListing::EditedName> pendingEdits_;  // closed edits, their rows not yet moved
  std::wstring text_;                                       // the text handed to the list view for the row it draws
  bool renameAllowed_ = false;
  int renameRow_ = -1;
};

}  // namespace orvex::win32
