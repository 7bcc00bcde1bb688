// A file pane (lv_1, lv_2): a report-view list view of the files in its root
// folder, hidden ones included, with the shell's icons, sizes, types and times.
// Several rows can be selected, and the selection stays visible without the
// focus; a click on a column heading sorts the rows by that column until the
// folder is next read; a name is renamed in place with F2 or a slow second click
// on the one selected row, never onto another file; and the pane reads its folder
// again whenever the folder watch says it changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panes.h"
#include "app/win32/folder_watch.h"
#include "app/win32/win32_api.h"
#include "convert/fs.h"

namespace orvex::win32 {

struct PaneItem {
  std::wstring name;
  std::uint64_t size = 0;
  std::wstring type;  // as the shell names the file's type
  int icon = 0;       // in the shell's image list
  FILETIME modified{};
};

class FilePane final : public app::SourceRows {
 public:
  // Tells the window that a rename failed, with the error's text.
  using RenameFailed = std::function<void(const std::string& text)>;

  // `changed` is the message the folder watch posts to `parent`, with `id` as its wParam.
  FilePane(HWND parent, int id, UINT changed, RenameFailed renameFailed);
  FilePane(const FilePane&) = delete;
  FilePane& operator=(const FilePane&) = delete;

  HWND Handle() const { return list_; }

  // The root as the pane keeps it.
  const std::string& Root() const { return root_; }
  // Lists `typed` as the new root (kept as NormalisedRoot gives it), with
  // nothing selected, scrolled to the top left and the proposed column widths.
  // Throws app::PaneRootError when the folder cannot be listed.
  void SetRoot(const std::string& typed);

  int RowCount() const override;
  bool RowSelected(int row) const override;
  std::string RowPath(int row) const override;
  // The name shown in a row (for the window's tests and the screen reader).
  std::wstring RowName(int row) const;

  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  // Rows in the order of `column`, name order among equals.
  void Sort(int column);

  // The folder watch posted a change: the folder is read again.
  void FolderChanged();
  // Notifications of the list view; gives true and `result` when it took one.
  bool OnNotify(const NMHDR& header, LRESULT& result);
  // The window's font and dots per inch, at the start and when the window moves
  // to a screen of another DPI; column widths are given at 96 dots per inch.
  void SetFont(HFONT font, int dpi);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Read(bool keepSelection);
  void Fill(std::vector<PaneItem> items, bool keepSelection);
  void ShowDetails(int row, const PaneItem& item);
  const PaneItem& ItemOfRow(int row) const;
  int SelectedCount() const;
  void StartRename(int row);
  bool FinishRename(int row, const wchar_t* newName);
  void Watch();

  HWND list_;
  int dpi_ = 96;
  std::string root_;
  std::string folder_;  // the root as a full path, without a trailing separator but at a drive's root
  std::vector<PaneItem> items_;  // each row's lParam is its index here
  FolderWatch watch_;
  std::optional<fs::FileId> watched_;  // the folder the watch has open
  RenameFailed renameFailed_;
  bool renameAllowed_ = false;
  int renameRow_ = -1;
};

}  // namespace orvex::win32
