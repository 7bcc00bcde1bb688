#include "app/qt/file_pane.h"

#include "app/window_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPalette>
#include <QSet>

#include "app/qt/local_path.h"
#include "app/pane_root.h"
#include "convert/fs.h"

namespace orvex::qt {
namespace {

bool IsReadableFolder(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

// The entries of `folder` that are no folders, hidden ones included, in name order.
std::vector<PaneItem> ListFolder(const QString& folder) {
  std::vector<PaneItem> items;
  const QFileInfoList entries = QDir(folder).entryInfoList(
      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries)
    items.push_back({entry.fileName(), entry.size(), PaneTypeOf(entry.fileName()), entry.lastModified()});
  std::sort(items.begin(), items.end(),
            [](const PaneItem& a, const PaneItem& b) { return ComparePaneItems(a, b, kNameColumn) < 0; });
  return items;
}

}  // namespace

FilePane::FilePane(const QString& root, QWidget* parent) : QTableView(parent) {
  setModel(&model_);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Renamed with F2, or with the slow second click of the mouse events below; a
  // double click opens nothing.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  // Tab moves on to the next control; the arrows move between the rows.
  setTabKeyNavigation(false);
  renameDelay_.setSingleShot(true);
  connect(&renameDelay_, &QTimer::timeout, this, [this] {
    if (renameOnRelease_.isValid()) edit(model_.index(renameOnRelease_.row(), kNameColumn));
    renameOnRelease_ = QPersistentModelIndex();
  });
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The selection stays as visible when the pane loses the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);

  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FilePane::FolderChanged);
  // A rename is an entry renamed in the folder: the pane reads it again, once the edit has closed.
  connect(&model_, &PaneModel::Renamed, this, &FilePane::ReadFolder, Qt::QueuedConnection);
  SetRoot(root);
}

void FilePane::SetRoot(const QString& typed) {
  // The platform's rule: on Windows "D:" becomes "D:\" and a root equal but for
  // letter case keeps the old text; elsewhere the root is kept as typed.
  const QString root = QtPath(app::NormalisedRoot(CorePath(root_), CorePath(typed)));
  if (root == root_) return;
  if (!IsReadableFolder(root)) throw PaneRootError(CoreText(QStringLiteral("Nie można otworzyć katalogu ")) + CorePath(root));
  root_ = root;
  // Another folder: no selection carries over to files that happen to have the same names.
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  model_.Reset(root_, ListFolder(root_));
  selectionModel()->clear();
  scrollToTop();
  horizontalScrollBar()->setValue(0);
  for (int column = 0; column < kPaneColumnCount; ++column)
    setColumnWidth(column, app::layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
  Watch();
}

int FilePane::RowCount() const { return model_.rowCount(); }

bool FilePane::RowSelected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

QString FilePane::RowPath(int row) const {
  return QtPath(fs::FullPath(CorePath(root_ + QLatin1Char('/') + model_.Item(row).name)));
}

void FilePane::SortItems(const PaneModel::Compare& compare) {
  model_.Sort(compare);
  viewport()->update();
}

void FilePane::ReadFolder() {
  // The same files stay selected when the folder is read again.
  QSet<QString> selected;
  for (int row = 0; row < RowCount(); ++row)
    if (RowSelected(row)) selected.insert(model_.Item(row).name);
  const QString current = currentIndex().isValid() ? model_.Item(currentIndex().row()).name : QString();

  model_.Reset(root_, ListFolder(root_));

  QItemSelection selection;
  for (int row = 0; row < RowCount(); ++row) {
    const QString& name = model_.Item(row).name;
    if (selected.contains(name)) selection.select(model_.index(row, 0), model_.index(row, kPaneColumnCount - 1));
    if (name == current) selectionModel()->setCurrentIndex(model_.index(row, 0), QItemSelectionModel::NoUpdate);
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FilePane::mousePressEvent(QMouseEvent* event) {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  const QModelIndex pressed = indexAt(event->position().toPoint());
  const QModelIndexList selected = selectionModel()->selectedRows();
  if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && pressed.isValid() &&
      hasFocus() && selected.size() == 1 && selected.constFirst().row() == pressed.row())
    renameOnRelease_ = pressed;
  QTableView::mousePressEvent(event);
}

void FilePane::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  // Only a click that kept the one selected row, released on it, starts editing.
  const QModelIndex released = indexAt(event->position().toPoint());
  const QModelIndexList selected = selectionModel()->selectedRows();
  if (renameOnRelease_.isValid() && released.row() == renameOnRelease_.row() && selected.size() == 1 &&
      selected.constFirst().row() == released.row())
    renameDelay_.start(QApplication::doubleClickInterval());
  else
    renameOnRelease_ = QPersistentModelIndex();
}

void FilePane::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is no slow second click.
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  QTableView::mouseDoubleClickEvent(event);
}

void FilePane::focusOutEvent(QFocusEvent* event) {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  QTableView::focusOutEvent(event);
}

void FilePane::FolderChanged() {
  Watch();
  std::vector<PaneItem> items = ListFolder(root_);
  // Only a created, deleted or renamed entry makes the pane read its folder
  // anew (and so drop a sort by column); other changes just refresh the details.
  if (model_.HasSameNames(items))
    model_.UpdateDetails(items);
  else
    ReadFolder();
}

void FilePane::Watch() {
  // A folder that was renamed or removed while watched is watched again under
  // the root's name, once a folder stands there.
  if (!watcher_.directories().isEmpty() && watcher_.directories().constFirst() == root_) return;
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (QFileInfo(root_).isDir()) watcher_.addPath(root_);
}

}  // namespace orvex::qt
