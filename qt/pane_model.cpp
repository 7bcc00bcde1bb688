/*
 * Puts a pane listing behind Qt's table-model interface, without a copy of the rows: reads go
 * straight to the listing, and its notices become the calls and signals that views follow. The
 * listing has to give each Begin notice before it touches its rows and the matching End after,
 * because views and persistent indexes adjust between the two. An edited name is handed to the
 * listing at once, but its outcome is told from a queued call.
 */
#include "qt/pane_model.h"

#include "app/messages.h"
#include "app/pane_texts.h"
#include "app/window_layout.h"

#include <QDateTime>
#include <QLocale>

#include "qt/local_path.h"

namespace orvex::qt {

PaneModel::PaneModel(app::PaneListing& listing, QObject* parent) : QAbstractTableModel(parent), listing_(listing) {
  listing_.SetObserver(this);
}

// The listing outlives the model, so its pointer back here is cleared, or its next change would
// call a destroyed object.
PaneModel::~PaneModel() { listing_.SetObserver(nullptr); }

void PaneModel::BeginReset() { beginResetModel(); }
void PaneModel::EndReset() {
  ++resets_;
  endResetModel();
}
void PaneModel::BeginInsert(int row) { beginInsertRows({}, row, row); }
void PaneModel::EndInsert() { endInsertRows(); }
void PaneModel::BeginRemove(int row) { beginRemoveRows({}, row, row); }
void PaneModel::EndRemove() { endRemoveRows(); }
void PaneModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, kPaneColumnCount - 1)); }
void PaneModel::BeginReorder() { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); }

void PaneModel::EndReorder(const std::vector<int>& newRowOf) {
  // The selection and the current row follow their files.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  // Entry i of `after` has to answer entry i of `before`. With newRowOf[0] == 2, an index at row
  // 0, column 1 becomes row 2, column 1.
  for (const QModelIndex& old : before)
    after.push_back(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PaneModel::OrderChanged() { emit SortArrowChanged(); }

// The table is flat: a valid parent is a cell, and cells have no children.
int PaneModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : listing_.RowCount(); }

int PaneModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPaneColumnCount; }

QVariant PaneModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const app::PaneEntry& entry = listing_.Entry(index.row());
  if (role == Qt::TextAlignmentRole && index.column() == kSizeColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::EditRole && index.column() == kNameColumn) return QtText(entry.name);
  if (role == Qt::ToolTipRole && index.column() == kSizeColumn) return QtText(app::messages::SizeInBytes(entry.size));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kNameColumn: return QtText(app::ShownName(entry.name));
    case kSizeColumn: return QtText(app::messages::SizeInKilobytes(entry.size));
    case kTypeColumn: return QtText(listing_.TypeOf(index.row()));
    case kModifiedColumn:
      // Qt takes milliseconds and the entry holds nanoseconds: 1'700'000'000'123'456'789 becomes
      // 1'700'000'000'123.
      return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.modified / 1'000'000), QLocale::ShortFormat);
    default: return {};
  }
}

QVariant PaneModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kPaneColumnCount) return {};
  const app::layout::PaneColumnSpec& column = app::layout::kPaneColumns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return QtText(column.heading);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue((column.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags PaneModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == kNameColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

bool PaneModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != kNameColumn) return false;
  const app::PaneListing::EditedName edited = listing_.NameEdited(index.row(), CoreText(value.toString()));
  // The row moves, or the refusal shows, once the editor that holds the name has closed.
  QMetaObject::invokeMethod(
      this,
      [this, edited] {
        if (const std::string refusal = listing_.EditClosed(edited); !refusal.empty())
          emit RenameFailed(QtText(refusal));
        else if (edited.renamed)
          emit Renamed(listing_.RowOf(edited.to));
      },
      Qt::QueuedConnection);
  return edited.refusal.empty();
}

}  // namespace orvex::qt
