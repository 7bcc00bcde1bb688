/*
 * Serves one folder's entries to a Qt table view and renames a file when its name cell is edited.
 * The rows live in items_ and a row number is an index into it, so sorting moves the items
 * themselves and must remap the persistent indexes that views hold. Reset replaces everything;
 * HasSameNames tells whether UpdateDetails is enough for a fresh reading, which leaves rows and
 * selections where they are. A rename goes to the disk and is reported by signal, while items_
 * waits for fresh rows.
 */
#include "app/qt/pane_model.h"

#include "app/window_layout.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <set>

#include "app/qt/local_path.h"
#include "convert/fs.h"
#include "convert/io_error.h"

namespace orvex::qt {

PaneModel::PaneModel(QObject* parent) : QAbstractTableModel(parent) {}

void PaneModel::Reset(const QString& folder, std::vector<PaneItem> items) {
  // A reset voids the persistent indexes, so a view's selection does not survive it.
  beginResetModel();
  folder_ = folder;
  items_ = std::move(items);
  endResetModel();
}

void PaneModel::UpdateDetails(const std::vector<PaneItem>& items) {
  for (const PaneItem& fresh : items) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const PaneItem& shown) { return shown.name == fresh.name; });
    // An entry that is not on show is skipped, and a shown one missing from the fresh entries
    // keeps its old details: no row is added or removed here.
    if (it == items_.end()) continue;
    *it = fresh;
    const int row = static_cast<int>(it - items_.begin());
    emit dataChanged(index(row, 0), index(row, kPaneColumnCount - 1));
  }
}

bool PaneModel::HasSameNames(const std::vector<PaneItem>& items) const {
  // A folder holds a name once, so equal counts and every fresh name being on show mean the same
  // set.
  if (items.size() != items_.size()) return false;
  std::set<QString> shown;
  for (const PaneItem& item : items_) shown.insert(item.name);
  return std::all_of(items.begin(), items.end(), [&](const PaneItem& item) { return shown.count(item.name) == 1; });
}

void PaneModel::Sort(const Compare& compare) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort of row numbers: whatever the comparison answers, the rows stay
  // a permutation of the items shown.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return compare(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]) < 0;
  });
  std::vector<PaneItem> sorted;
  sorted.reserve(items_.size());
  // `order` leads from a new row to its old one, newRowOf the other way. With C, A, B sorted by
  // name, order is {1, 2, 0} and newRowOf is {2, 0, 1}: an index that pointed at C in row 0 must
  // now point at row 2.
  std::vector<int> newRowOf(items_.size());
  for (std::size_t row = 0; row < order.size(); ++row) {
    sorted.push_back(items_[static_cast<std::size_t>(order[row])]);
    newRowOf[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
  }
  items_ = std::move(sorted);
  // Taken after layoutAboutToBeChanged, because views may create persistent indexes in answer to
  // that signal.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before)
    after.push_back(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int PaneModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent, which is a cell, gives 0.
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int PaneModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPaneColumnCount; }

QVariant PaneModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PaneItem& item = Item(index.row());
  if (role == Qt::TextAlignmentRole && index.column() == kSizeColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  // The text that the name editor opens with; setData compares the edited name with it.
  if (role == Qt::EditRole && index.column() == kNameColumn) return item.name;
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kNameColumn: return item.name;
    case kSizeColumn: return QLocale().toString(item.size);  // whole bytes: record files are counted in bytes
    case kTypeColumn: return item.type;
    case kModifiedColumn: return QLocale().toString(item.modified, QLocale::ShortFormat);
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
  const PaneItem& item = Item(index.row());
  const QString newName = value.toString();
  // An unchanged name counts as done, with no disk access and no Renamed signal.
  if (newName == item.name) return true;
  // A new name is one name in this folder: no separator (no colon on Windows).
  const bool oneName = !newName.isEmpty() && CorePath(newName).find_first_of(fs::kNameDelimiters) == std::string::npos;
  const int code = !oneName
                       ? convert::kErrorPathNotFound
                       : fs::Rename(CorePath(folder_ + QLatin1Char('/') + item.name),
                                    CorePath(folder_ + QLatin1Char('/') + newName));
  if (code != 0) {
    emit RenameFailed(QtText(convert::IoErrorText(code)));
    return false;
  }
  // items_ still holds the old name here; the row shows the new one once Reset brings the folder's
  // entries anew. `item` refers into items_, so it must not be used after this signal.
  emit Renamed();
  return true;
}

}  // namespace orvex::qt
