#include "qt/file_pane.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPalette>

#include "qt/local_path.h"

namespace orvex::qt {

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

  connect(&model_, &PaneModel::SortArrowChanged, this, &FilePane::ShowSortArrow);
  SetRoot(root);
}

void FilePane::SetRoot(const QString& typed) {
  if (folder_.SetRoot(CorePath(typed)) == app::RootChange::NewFolder) FollowDescriptor(true);
}

void FilePane::ShowFromStart() {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  selectionModel()->clear();
  scrollToTop();
  horizontalScrollBar()->setValue(0);
}

void FilePane::FollowDescriptor(bool renew) {
  const int descriptor = folder_.WatchDescriptor();
  if (notifier_ && (renew || notifier_->socket() != descriptor)) {
    // Its descriptor is closed, or another one: it may be in its own signal now.
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
  }
  if (descriptor < 0 || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    folder_.FollowChanges();
    FollowDescriptor(false);
  });
}

QString FilePane::Root() const { return QtPath(Listing().Root()); }

int FilePane::RowCount() const { return model_.rowCount(); }

bool FilePane::RowSelected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

QString FilePane::RowPath(int row) const { return QtPath(Listing().RowPath(row)); }

void FilePane::SortByClick(int column) { folder_.Listing().SortByClick(column); }

void FilePane::ReadAgain() { folder_.Listing().ReadAgain(); }

void FilePane::ShowSortArrow() {
  const app::PaneOrder& order = Listing().Order();
  horizontalHeader()->setSortIndicatorShown(order.clicked);
  if (order.clicked)
    horizontalHeader()->setSortIndicator(order.column, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FilePane::mousePressEvent(QMouseEvent* event) {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  const QModelIndex pressed = indexAt(event->position().toPoint());
  const QModelIndexList selected = selectionModel()->selectedRows();
  if (app::IsSlowSecondClick({pressed.isValid() ? pressed.row() : -1, pressed.column() == kNameColumn,
                              event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier, hasFocus(),
                              static_cast<int>(selected.size()), RowSelected(pressed.row())}))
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

}  // namespace orvex::qt
