/*
 * Shows one folder in a table and turns mouse, keyboard and disk events into calls on folder_,
 * whose listing supplies the rows. Change carries the selection, the current row and the scroll
 * position over a change that makes the rows anew, going by file names because row numbers do not
 * survive it. Questions about the selection are answered from a cache that model and selection
 * signals drop and KnowSelection fills again. Changes on disk arrive through a notifier on the
 * folder's watch descriptor and are taken in bunches. A rename by mouse runs from press through
 * release to a timer, with renameOnRelease_ and renameDelay_ as the state between them.
 */
#include "qt/file_pane.h"

#include <algorithm>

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
  // Must come before the connections below: setModel creates the selection model that
  // selectionModel() returns.
  setModel(&model_);
  // The model signals are needed beside selectionChanged: inserted or removed rows shift the row
  // numbers in the cache, and a model reset clears the selection without a selectionChanged.
  const auto forget = [this] { selectionKnown_ = false; };
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, forget);
  connect(&model_, &QAbstractItemModel::rowsInserted, this, forget);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, forget);
  connect(&model_, &QAbstractItemModel::modelReset, this, forget);
  connect(&model_, &QAbstractItemModel::layoutChanged, this, forget);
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
    // The index is persistent, so it follows its row when rows are inserted above it and turns
    // invalid when the row goes; then no editor opens.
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

  // Connected before SetRoot, so that an arrow change raised while the first folder is being set
  // already has its receiver.
  connect(&model_, &PaneModel::SortArrowChanged, this, &FilePane::ShowSortArrow);
  SetRoot(root);
}

void FilePane::SetRoot(const QString& typed, app::PaneFolder::Answered answered) {
  folder_.SetRoot(CorePath(typed), std::move(answered));
}

// Queued even when the caller is in the pane's own thread: the work runs later from the event
// loop, never inside this call, and is dropped if the pane is destroyed first.
void FilePane::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void FilePane::ReadingChanged() {
  FollowDescriptor(false);
  emit FolderRead();
}

// A waiting rename is dropped first, so that its timer cannot open an editor in the new view.
// Clearing the selection model removes the current index too, so no row holds the keyboard
// afterwards.
void FilePane::ShowFromStart() {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  selectionModel()->clear();
  scrollToTop();
  horizontalScrollBar()->setValue(0);
}

void FilePane::Change(const std::function<void()>& change) {
  app::PaneListing& listing = folder_.Listing();
  // The selection goes into the listing, which keeps it on its files.
  for (int row = 0; row < listing.RowCount(); ++row) listing.Select(row, RowSelected(row));
  // Names are noted before the change because afterwards the same file may stand elsewhere: a
  // current file in row 1 that is sorted to row 5 is found there by RowOf. An empty name means
  // that there was nothing to restore.
  const QModelIndex current = currentIndex();
  const std::string currentName = current.isValid() ? listing.Entry(current.row()).name : std::string();
  const int top = rowAt(0);
  const std::string topName = top >= 0 && top < listing.RowCount() ? listing.Entry(top).name : std::string();
  const int resets = model_.Resets();
  change();
  // An equal count means that the model was not reset, so the view's own selection, current index
  // and scroll position still stand and must not be set over again.
  if (model_.Resets() == resets) return;
  // The rows were made anew: one selection of the runs of selected rows, given at once.
  QItemSelection selection;
  // Joins neighbouring selected rows into one range: with rows 0, 2, 3 and 4 selected, the ranges
  // are 0 to 0 and 2 to 4. The inner loop leaves row just past the run, hence row - 1 as its end.
  for (int row = 0; row < listing.RowCount();) {
    if (!listing.RowSelected(row)) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < listing.RowCount() && listing.RowSelected(row)) ++row;
    selection.append(QItemSelectionRange(model_.index(first, 0), model_.index(row - 1, kPaneColumnCount - 1)));
  }
  if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
  // NoUpdate moves the keyboard without touching the selection restored above. With a negative row
  // no current index is set.
  if (const int row = currentName.empty() ? -1 : listing.RowOf(currentName); row >= 0)
    selectionModel()->setCurrentIndex(model_.index(row, current.column()), QItemSelectionModel::NoUpdate);
  if (const int row = topName.empty() ? -1 : listing.RowOf(topName); row >= 0) {
    // The scroll bars may still have the range of the former rows, and scrollTo would be cut to
    // it; this brings the range up to date first.
    updateGeometries();
    // columnAt gives -1 when no column lies at the left edge, which becomes column 0.
    scrollTo(model_.index(row, std::max(0, columnAt(0))), PositionAtTop);
  }
}

// Ties the notifier to the folder's present watch descriptor. With renew the notifier is replaced
// even if the number is the same, since the system may give a closed descriptor's number, say 7,
// to the next one opened. Without renew an equal number keeps the notifier.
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
    // The pointer is captured only for comparison and is not dereferenced, as the notifier may be
    // gone when the timer fires. While disabled, the notifier does not fire again for data still
    // unread.
    QTimer::singleShot(app::kPaneChangesEveryMs, this, [this, notifier = notifier_.get()] {
      if (notifier_.get() != notifier) return;  // another watch follows the folder now
      folder_.FollowChanges();
      // Compared once more, in case FollowChanges led to another notifier; only the one that was
      // switched off here is switched on again.
      if (notifier_.get() == notifier) notifier_->setEnabled(true);
      FollowDescriptor(false);
      emit FolderRead();
    });
  });
}

QString FilePane::Root() const { return QtPath(Listing().Root()); }

int FilePane::RowCount() const { return model_.rowCount(); }

// Marks each selected row once, so that later questions need no search through the ranges. Ranges
// are cut to the present rows: with 5 rows, a range from 3 to 7 marks 3 and 4. Counting the marks,
// not the range lengths, keeps overlapping ranges from counting a row twice.
void FilePane::KnowSelection() const {
  if (selectionKnown_) return;
  const int rows = model_.rowCount();
  selectedRows_.assign(static_cast<std::size_t>(rows), false);
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = std::max(0, range.top()); row <= range.bottom() && row < rows; ++row)
      selectedRows_[static_cast<std::size_t>(row)] = true;
  selectedCount_ = static_cast<int>(std::count(selectedRows_.begin(), selectedRows_.end(), true));
  selectionKnown_ = true;
}

// A row outside the list, such as the -1 of an invalid index, is answered with false; the event
// handlers below rely on this.
bool FilePane::RowSelected(int row) const {
  KnowSelection();
  return row >= 0 && row < static_cast<int>(selectedRows_.size()) && selectedRows_[static_cast<std::size_t>(row)];
}

int FilePane::SelectedCount() const {
  KnowSelection();
  return selectedCount_;
}

QString FilePane::RowPath(int row) const { return QtPath(Listing().RowPath(row)); }

void FilePane::SortByClick(int column) { folder_.Listing().SortByClick(column); }

void FilePane::ReadAgain(std::function<void(const std::string& text)> brokeOff) {
  folder_.ReadAgain(std::move(brokeOff));
  emit FolderRead();
}

void FilePane::ShowSortArrow() {
  const app::PaneOrder& order = Listing().Order();
  // With no clicked column the arrow is hidden and its column is left as it was.
  horizontalHeader()->setSortIndicatorShown(order.clicked);
  if (order.clicked)
    horizontalHeader()->setSortIndicator(order.column, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FilePane::mousePressEvent(QMouseEvent* event) {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  const QModelIndex pressed = indexAt(event->position().toPoint());
  // Asked before the base class handles the press, which may itself select the row: afterwards a
  // first click would look like a click on a row already selected.
  if (app::IsSlowSecondClick({pressed.isValid() ? pressed.row() : -1, pressed.column() == kNameColumn,
                              event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier, hasFocus(),
                              SelectedCount(), RowSelected(pressed.row())}))
    renameOnRelease_ = pressed;
  QTableView::mousePressEvent(event);
}

void FilePane::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  // Only a click that kept the one selected row, released on it, starts editing.
  const QModelIndex released = indexAt(event->position().toPoint());
  // The wait of one double click interval lets a second press cancel the rename: with 400 ms, a
  // press after 200 ms stops the timer in mousePressEvent. A release outside the rows has row -1
  // and cannot match a valid index.
  if (renameOnRelease_.isValid() && released.row() == renameOnRelease_.row() && SelectedCount() == 1 &&
      RowSelected(released.row()))
    renameDelay_.start(QApplication::doubleClickInterval());
  else
    renameOnRelease_ = QPersistentModelIndex();
}

void FilePane::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is no slow second click.
  renameDelay_.stop();
  // The second release of a double click still reaches mouseReleaseEvent, which would start the
  // timer if this index stayed valid.
  renameOnRelease_ = QPersistentModelIndex();
  QTableView::mouseDoubleClickEvent(event);
}

// Without this the timer could open an editor in a pane that the user has already left.
void FilePane::focusOutEvent(QFocusEvent* event) {
  renameDelay_.stop();
  renameOnRelease_ = QPersistentModelIndex();
  QTableView::focusOutEvent(event);
}

// Home and End go to the first and last row and keep the column, whatever the modifiers; the table
// view's own Home and End move along the row. An empty pane falls through to the base class.
QModelIndex FilePane::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = model_.rowCount();
  const int column = currentIndex().isValid() ? currentIndex().column() : kNameColumn;
  if (rows > 0 && action == MoveHome) return model_.index(0, column);
  if (rows > 0 && action == MoveEnd) return model_.index(rows - 1, column);
  return QTableView::moveCursor(action, modifiers);
}

void FilePane::keyPressEvent(QKeyEvent* event) {
  // Keys of the number pad carry KeypadModifier as well; left in, it would make Ctrl+5 typed there
  // fail the exact comparisons below.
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
    // Ctrl+3 is passed on as the character '3'. A digit that yields a negative column is not
    // consumed and goes on to the handling below. The sorting itself is left to whoever receives
    // the signal.
    if (const int column = app::SortColumnOfKey(static_cast<char>('0' + (event->key() - Qt::Key_0))); column >= 0) {
      emit SortKeyPressed(column);
      event->accept();
      return;
    }
  }
  // F2 renames the row with the keyboard, in whichever column it stands, also among several selected.
  if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier && state() != EditingState) {
    // Stays -1 unless exactly one row is selected, so RowToRename can tell a single selected row
    // from none or several.
    int onlySelected = -1;
    if (SelectedCount() == 1)
      for (int row = 0; row < RowCount() && onlySelected < 0; ++row)
        if (RowSelected(row)) onlySelected = row;
    const int row = app::RowToRename(currentIndex().isValid() ? currentIndex().row() : -1, onlySelected);
    if (row >= 0) edit(model_.index(row, kNameColumn), EditKeyPressed, event);
    // The key is consumed even when no row can be renamed.
    event->accept();
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::keyPressEvent(event);
  // A movement key that lands on the row that already had the keyboard (Home
  // in a pane just listed) selects it, as it selects any row it moves to.
  const bool moves = event->key() == Qt::Key_Home || event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp ||
                     event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (moves && modifiers == Qt::NoModifier && state() != EditingState && currentIndex() == before &&
      app::MoveSelectsLandingRow(before.isValid() ? before.row() : -1, currentIndex().row(),
                                 RowSelected(currentIndex().row())))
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
    // The mark ends with the last column, not with the viewport: columns 300 wide in all, scrolled
    // by 40, give a width of 260, less the one pixel taken off below.
    mark.rect = QRect(0, rowViewportPosition(row), horizontalHeader()->length() - horizontalOffset(), rowHeight(row))
                    .adjusted(0, 0, -1, -1);
    mark.backgroundColor = palette().color(QPalette::Highlight);
  } else {
    // No mark is drawn for a current row that is not selected, or when rows exist but none is
    // current.
    return;
  }
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
}

}  // namespace orvex::qt
