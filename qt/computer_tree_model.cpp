#include "qt/computer_tree_model.h"

namespace orvex::qt {

// QIdentityProxyModel passes every change of the folders on through the virtual
// mapFromSource, so mapping the folder model's invisible root to the computer
// node is all it takes for rows inserted at the top to land under the computer.
ComputerTreeModel::ComputerTreeModel(QFileSystemModel* folders, QObject* parent)
    : QIdentityProxyModel(parent), folders_(folders) {
  setSourceModel(folders);
}

QModelIndex ComputerTreeModel::ComputerIndex() const { return createIndex(0, 0, ComputerTag()); }

bool ComputerTreeModel::IsComputer(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.internalPointer() == ComputerTag();
}

QModelIndex ComputerTreeModel::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || IsComputer(proxyIndex)) return {};
  return createSourceIndex(proxyIndex.row(), proxyIndex.column(), proxyIndex.internalPointer());
}

QModelIndex ComputerTreeModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid()) return ComputerIndex();
  return createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalPointer());
}

QModelIndex ComputerTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0) return {};
  if (!parent.isValid()) return row == 0 ? createIndex(0, 0, ComputerTag()) : QModelIndex();
  const QModelIndex source = folders_->index(row, column, mapToSource(parent));
  return source.isValid() ? mapFromSource(source) : QModelIndex();
}

QModelIndex ComputerTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || IsComputer(child)) return {};
  return mapFromSource(mapToSource(child).parent());
}

QModelIndex ComputerTreeModel::sibling(int row, int column, const QModelIndex& index) const {
  return this->index(row, column, parent(index));
}

int ComputerTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return 1;
  if (parent.column() > 0) return 0;
  return folders_->rowCount(mapToSource(parent));
}

int ComputerTreeModel::columnCount(const QModelIndex& parent) const { return parent.column() > 0 ? 0 : 1; }

bool ComputerTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid() || IsComputer(parent)) return true;
  return folders_->hasChildren(mapToSource(parent));
}

bool ComputerTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && folders_->canFetchMore(mapToSource(parent));
}

void ComputerTreeModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) folders_->fetchMore(mapToSource(parent));
}

void ComputerTreeModel::ReadAgain(const QModelIndex& node) {
  if (!node.isValid() || IsComputer(node)) return;
  const QModelIndex folder = mapToSource(node);
  // The folder model reads a folder once; the only way it offers to read one
  // again is the root path: the root it leaves is marked unread, and the next
  // fetch reads it anew, adding new folders and dropping vanished ones.
  folders_->setRootPath(folders_->filePath(folder));
  folders_->setRootPath(QString());
  folders_->fetchMore(folder);
}

QVariant ComputerTreeModel::data(const QModelIndex& index, int role) const {
  if (IsComputer(index)) {
    if (index.column() != 0 || (role != Qt::DisplayRole && role != Qt::DecorationRole)) return {};
    return folders_->myComputer(role);
  }
  return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ComputerTreeModel::flags(const QModelIndex& index) const {
  if (IsComputer(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return QIdentityProxyModel::flags(index);
}

}  // namespace orvex::qt
