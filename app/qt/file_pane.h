// A file pane: the non-folder entries of one folder (hidden ones included) in a
// report view with grid lines, whole-row and multi-row selection and in-place
// rename. The pane reads its folder at once, in name order, on every new root
// and whenever an entry directly in it is created, deleted or renamed, so the
// rows are always those of the folder in the order the user sees them. A new
// root starts with nothing selected, scrolled to the top left; a folder read
// again keeps its files selected. A name is edited with F2, or with a slow
// second click on the one selected row, as file managers do. Tab leaves the
// pane; the arrows move inside it.
#pragma once

#include <QFileSystemWatcher>
#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <array>

#include "app/qt/pane_model.h"
#include "app/workbench.h"

namespace orvex::qt {

using app::PaneRootError;

class FilePane : public QTableView {
  Q_OBJECT

 public:
  explicit FilePane(const QString& root, QWidget* parent = nullptr);

  // Lists `root`, kept as the string given; the same string again changes nothing.
  // Throws PaneRootError when it names no folder that can be read, and keeps the old root.
  void SetRoot(const QString& typed);
  const QString& Root() const { return root_; }

  int RowCount() const;
  bool RowSelected(int row) const;
  // The full path of the file in `row`: the root made absolute, without "." or "..", and the name.
  QString RowPath(int row) const;

  // Puts the rows in the order of `compare` until the folder is next read.
  void SortItems(const PaneModel::Compare& compare);

  PaneModel& Model() { return model_; }
  const PaneModel& Model() const { return model_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ReadFolder();
  void FolderChanged();
  void Watch();

  QString root_;
  PaneModel model_;
  QFileSystemWatcher watcher_;
  // A plain click on the row that was already the only one selected: its name
  // is edited once no double click has followed.
  QPersistentModelIndex renameOnRelease_;
  QTimer renameDelay_;
};

}  // namespace orvex::qt
