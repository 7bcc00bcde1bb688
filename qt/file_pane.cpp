#include "qt/file_pane.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QScrollBar>
#include <QPalette>

#include "app/rename_row.h"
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
  // The renamed row stays in sight where its new name puts it.
  connect(&model_, &PaneModel::Renamed, this, [this](int row) {
    if (row >= 0) scrollTo(model_.index(row, kNameColumn));
  });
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

void FilePane::SetRoot(const QString& typed, app::PaneFolder::Answered answered) {
  folder_.SetRoot(CorePath(typed), std::move(answered));
}

void FilePane::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void FilePane::ReadingChanged() {
  FollowDescriptor(false);
  emit FolderRead();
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
    // The changes of the next moment come in the same bunch.
    notifier_->setEnabled(false);
    QTimer::singleShot(app::kPaneChangesEveryMs, this, [this, notifier = notifier_.get()] {
      if (notifier_.get() != notifier) return;  // another watch follows the folder now
      folder_.FollowChanges();
      if (notifier_.get() == notifier) notifier_->setEnabled(true);
      FollowDescriptor(false);
      emit FolderRead();
    });
  });
}

QString FilePane::Root() const { return QtPath(Listing().Root()); }

int FilePane::RowCount() const { return model_.rowCount(); }

bool FilePane::RowSelected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

QString FilePane::RowPath(int row) const { return QtPath(Listing().RowPath(row)); }

void FilePane::SortByClick(int column) { folder_.Listing().SortByClick(column); }

void FilePane::ReadAgain(std::function<void(const std::string& text)> brokeOff) {
  folder_.ReadAgain(std::move(brokeOff));
  emit FolderRead();
}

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

QModelIndex FilePane::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = model_.rowCount();
  const int column = currentIndex().isValid() ? currentIndex().column() : kNameColumn;
  if (rows > 0 && action == MoveHome) return model_.index(0, column);
  if (rows > 0 && action == MoveEnd) return model_.index(rows - 1, column);
  return QTableView::moveCursor(action, modifiers);
}

void FilePane::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier) &&
      state() != EditingState) {
    if (!currentIndex().isValid() && model_.rowCount() > 0) setCurrentIndex(model_.index(0, kNameColumn));
    if (currentIndex().isValid())
      selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    event->accept();
    return;
  }
  if (modifiers == Qt::ControlModifier && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
    if (const int column = app::SortColumnOfKey(static_cast<char>('0' + (event->key() - Qt::Key_0))); column >= 0) {
      emit SortKeyPressed(column);
      event->accept();
      return;
    }
  }
  // F2 renames the row with the keyboard, in whichever column it stands, also among several selected.
  if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier && state() != EditingState) {
    const QModelIndexList selected = selectionModel()->selectedRows();
    const int row = app::RowToRename(currentIndex().isValid() ? currentIndex().row() : -1,
                                     selected.size() == 1 ? selected.front().row() : -1);
    if (row >= 0) edit(model_.index(row, kNameColumn), EditKeyPressed, event);
    event->accept();
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::keyPressEvent(event);
  // A movement key that lands on the row that already had the keyboard (Home
  // in a pane just listed) selects it, as it selects any row it moves to.
  const bool moves = event->key() == Qt::Key_Home || event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp ||
                     event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (moves && modifiers == Qt::NoModifier && state() != EditingState && currentIndex().isValid() &&
      currentIndex() == before && !RowSelected(currentIndex().row()))
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FilePane::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(viewport());
  QStyleOptionFocusRect mark;
  mark.initFrom(this);
  mark.backgroundColor = palette().color(QPalette::Base);
  if (model_.rowCount() == 0) {
    mark.rect = viewport()->rect().adjusted(1, 1, -2, -2);
  } else if (currentIndex().isValid() && RowSelected(currentIndex().row())) {
    const int row = currentIndex().row();
    mark.rect = QRect(0, rowViewportPosition(row), horizontalHeader()->length() - horizontalOffset(), rowHeight(row))
                    .adjusted(0, 0, -1, -1);
    mark.backgroundColor = palette().color(QPalette::Highlight);
  } else {
    return;
  }
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
}

}  // namespace orvex::qt
