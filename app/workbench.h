// The folder workflow of the main window, apart from any window toolkit: the
// handlers of the numbered steps (choose and confirm the data folder, back it up
// or use it in place, type a pane's folder), the width rule of the panes, the
// column sort and the eight action buttons. A window is a thin view over it: it
// shows what the workbench sets and tells what the user picked. The Qt window and
// the Win32 window drive the same workbench; the tests drive it through a fake view.
#pragma once

#include <string>
#include <string_view>

#include "app/batch_session.h"
#include "app/dialogs.h"
#include "app/kinds.h"
#include "app/pane_folder.h"
#include "app/panes.h"
#include "app/progress.h"

namespace orvex::app {

enum class Pane { Source, Target };  // lv_1, lv_2

class FolderInUse;  // app/folder_in_use.h

// What the workbench reads and sets in a window. Paths and texts are the core's
// strings: the platform's form (backslashes and drive letters on Windows), in
// the encoding that the file-system layer takes.
class WorkbenchView {
 public:
  virtual ~WorkbenchView() = default;

  // tv_1: the path of the selected folder, the display name of a node that has
  // no path (the computer), or empty when nothing is selected.
  virtual std::string SelectedFolder() const = 0;
  // lbl_Dir.
  virtual std::string DataFolderLabel() const = 0;
  virtual void SetDataFolderLabel(const std::string& text) = 0;
  // lbl_FilesIn and lbl_FilesOUT.
  virtual void SetPaneLabel(Pane pane, const std::string& text) = 0;

  // A pane's root, as the pane keeps it.
  virtual std::string PaneRoot(Pane pane) const = 0;
  // Lists `root` (kept as NormalisedRoot gives it). A pane that takes a new root
  // starts with nothing selected, scrolled to the top left, so that no selection
  // made in one folder picks files of the same names in another; when the pane
  // reads its own folder again (a file came or went) the selection stays on its
  // files. The folder is read beside the window's thread (PaneFolder::SetRoot):
  // `answered` runs once it has answered, at once for a folder that answers in a
  // moment; a root refused leaves the pane's root and rows as they were.
  virtual void SetPaneRoot(Pane pane, const std::string& root, PaneFolder::Answered answered) = 0;
  // The source pane's rows as the batch reads them.
  virtual const SourceRows& SourceSelection() const = 0;

  // pnl_1's width, and the source side's share of it (spl2; the target side takes the rest).
  virtual int RightPartWidth() const = 0;
  virtual void SetSourceSideWidth(int width) = 0;
  virtual int ColumnWidth(Pane pane, PaneColumn column) const = 0;
  virtual void SetColumnWidth(Pane pane, PaneColumn column, int width) = 0;
  // The width, at 96 dpi, that a pane's column needs to show `text` whole: the
  // text in the pane's font with the cell's margins.
  virtual int ColumnWidthFor(const std::string& text) const = 0;
  // A heading clicked: the pane's listing puts its rows in the order of `column`
  // (name order among equals), reversed when the same heading was clicked last,
  // until a file comes or goes (PaneListing::SortByClick).
  virtual void SortPane(Pane pane, int column) = 0;
  // Scrolls the pane so that its marked row (the one with the keyboard, where
  // the rows' new order put it) and `column` are in sight; a pane without a
  // marked row keeps its rows where they are.
  virtual void ShowInSight(Pane pane, int column) = 0;
  // The width, at 96 dpi, that a column needs to show its heading whole with the
  // sort's arrow beside it; the cell's width for the text where the arrow takes no room of its own.
  virtual int HeadingWidthFor(const std::string& heading) const { return ColumnWidthFor(heading); }

  // The running program's file name ("orvex-workbench.exe"), for the standard error box's title.
  virtual std::string ProgramFileName() const = 0;
};

class Workbench {
 public:
  // `view`, `dialogs` and `progress` must outlive the workbench; `progress` may be
  // null. The action buttons' batches report to `progress` and stop when it says.
  Workbench(WorkbenchView& view, Dialogs& dialogs, BatchProgress* progress = nullptr);
  // A window's workbench: its batches run in `session` (which must outlive the
  // workbench), which refuses a batch inside a batch and closes the window after
  // a batch during which it was closed.
  Workbench(WorkbenchView& view, Dialogs& dialogs, BatchSession& session);

  // The column index last clicked in either pane; read by the sort alone.
  int SortColumn = 0;

  void btn_1Click();   // 2) take the tree's folder into lbl_Dir
  void btn_2Click();   // 3a) move the data folder to a backup and make it anew
  void btn_33Click();  // 3b) the data folder as both source and target
  void btn_3Click();   // type the source folder
  void btn_4Click();   // type the target folder
  void pnl_1Resize();
  void lv_1ColumnClick(int column);
  void lv_2ColumnClick(int column);
  // The eight action buttons: the batch over the source pane's selection.
  void ConvertSelected(TConversionKind kind);
  // A click on the button called `button` (its name in the window's layout):
  // the handler of its step, or the batch of its kind. False for a name that is no button.
  bool Click(std::string_view button);

  // Shows an error in the standard error box: for what a window does by itself
  // (a pane's rename), outside the handlers above.
  void ShowStandardError(const std::string& text);

 private:
  // The error boundary of the window: every handler above runs its work through
  // it, so an error escaping the work goes to the standard error box and never
  // into the window's event loop. The windows call the handlers plainly.
  template <typename Work>
  void Guarded(Work&& work) {
    try {
      work();
    } catch (const std::exception& error) {
      ShowStandardError(error.what());
    }
  }
  // Another run holds the folder that a step or a batch would change: the box that says who.
  void ShowFolderInUse(const FolderInUse& inUse);
  // Steps 3a and 3b need an existing data folder; without one the user is told to choose it.
  bool DataFolderChosen(const std::string& dataFolder);
  void TypeRoot(const char* caption, Pane pane);
  // A pane's root refused: the standard error box says why. False when it was taken.
  bool Refused(const RootAnswer& answer);
  // The pane's columns as they stand at start: the name, the size, the type hidden.
  void LayOutColumns(Pane pane);
  void SortByColumn(Pane pane, int column);
  void ShowRoots();

  WorkbenchView& view_;
  Dialogs& dialogs_;
  BatchProgress* progress_;
  BatchSession* session_ = nullptr;
};

// The standard error box's title: the program file's name cut at its first dot,
// with every character after the first in lower case ("ORVEX.EXE" gives "Orvex").
std::string StandardErrorTitle(const std::string& programFileName);

}  // namespace orvex::app
