// A file pane: a view of the pane listing of its root folder (the non-folder
// entries, hidden ones included) in a report view with grid lines, whole-row and
// multi-row selection and in-place rename. The folder watch tells the listing
// each file that came, went, was renamed or written, by name, so the rows and
// their sizes follow the folder at the cost of the changed rows alone. A new
// root starts with nothing selected, scrolled to the top left; rows that come
// and go keep the selection on its files. A name is edited with F2, or with a slow
// second click on the one selected row, as file managers do. Tab leaves the
// pane; the arrows, Home, End, PgUp and PgDn move between the rows, Space
// takes the current row into the selection or out of it.
#pragma once

#include <QPersistentModelIndex>
#include <QSocketNotifier>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pane_folder.h"
#include "app/panes.h"
#include "qt/pane_model.h"

namespace orvex::qt {

using app::PaneRootError;

class FilePane : public QTableView, private app::PaneView, private app::WindowThread {
  Q_OBJECT

 public:
  explicit FilePane(const QString& root, QWidget* parent = nullptr);

  // Lists `root`, kept as the listing's rule gives it; the same string again
  // changes nothing, unless another folder stands there now or no watch follows
  // the folder. The folder is read beside the window's thread (app::PaneFolder):
  // `answered` runs once it has answered; a root that names no folder that can
  // be read is refused there, and the old root kept.
  void SetRoot(const QString& typed, app::PaneFolder::Answered answered = {});
  QString Root() const;

  int RowCount() const;
  // Whether a row is selected, and how many are: read from the selection once
  // after each change of it or of the rows, not asked of the selection model
  // row by row (each question walks all its ranges, thousands of them after
  // files came between selected rows).
  bool RowSelected(int row) const;
  int SelectedCount() const;
  // The full path of the file in `row`: the root made absolute, without "." or "..", and the name.
  QString RowPath(int row) const;

  // A click on a column's heading: the rows in that column's order, reversed by a
  // second click, until a file comes or goes; the heading shows the sort arrow.
  void SortByClick(int column);
  // F5: the whole folder read again, the selection kept on its files;
  // `brokeOff` is given the text that says so when the reading broke off midway.
  void ReadAgain(std::function<void(const std::string& text)> brokeOff = {});

  const app::PaneListing& Listing() const { return folder_.Listing(); }
  app::PaneFolder& Folder() { return folder_; }

 signals:
  // The folder was read or a change of it applied (it may be gone now).
  void FolderRead();
  // Ctrl with a column's number (app::SortColumnOfKey): the heading of `column` as if clicked.
  void SortKeyPressed(int column);

 public:
  PaneModel& Model() { return model_; }
  const PaneModel& Model() const { return model_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Home, End, PgUp and PgDn move between rows as in Explorer, never sideways.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  // Space (or Ctrl+Space) takes the current row into the selection or out of it.
  void keyPressEvent(QKeyEvent* event) override;
  // The focus mark: around the current row also when it is selected, and
  // around the whole pane when it has the focus and no rows.
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowFromStart() override;
  void SetColumnWidth(int column, int width) override { setColumnWidth(column, width); }
  // A change of the listing that makes its rows anew (app::PaneListing) keeps the
  // selection, the current row and the top row on their files.
  void Change(const std::function<void()>& change) override;
  void WatchChanged() override { FollowDescriptor(true); }
  void ReadingChanged() override;
  // app::WindowThread: a queued call of this pane.
  void Post(std::function<void()> work) override;
  // The event loop waits on the watch's descriptor; `renew`: a watch started anew.
  void FollowDescriptor(bool renew);
  void ShowSortArrow();
  void KnowSelection() const;

  app::PaneFolder folder_{*this, *this};
  PaneModel model_{folder_.Listing()};
  std::unique_ptr<QSocketNotifier> notifier_;
  // A plain click on the row that was already the only one selected: its name
  // is edited once no double click has followed.
  QPersistentModelIndex renameOnRelease_;
  QTimer renameDelay_;
  mutable bool selectionKnown_ = false;
  mutable std::vector<bool> selectedRows_;
  mutable int selectedCount_ = 0;
};

}  // namespace orvex::qt
