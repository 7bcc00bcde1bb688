// The folder tree's model: the folders of the file system under one top node,
// the computer, as a tree rooted at My Computer shows them. The computer node
// has no path and the tree has one column, the names; every node below it is a folder of the underlying
// QFileSystemModel, whose loading, icons and names it passes on unchanged.
#pragma once

#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace orvex::qt {

class ComputerTreeModel : public QIdentityProxyModel {
  Q_OBJECT

 public:
  explicit ComputerTreeModel(QFileSystemModel* folders, QObject* parent = nullptr);

  QModelIndex ComputerIndex() const;
  bool IsComputer(const QModelIndex& index) const;
  QFileSystemModel& Folders() const { return *folders_; }
  // Reads the folders in a folder node again, so that folders made or removed
  // since it was first read appear or go; the reading goes on in the folder
  // model's own thread. Nothing for the computer node.
  void ReadAgain(const QModelIndex& node);

  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex buddy(const QModelIndex& index) const override { return index; }
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  // Names only: no size, type or date columns.
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The internal pointer that marks the computer node; no folder node has it.
  void* ComputerTag() const { return const_cast<ComputerTreeModel*>(this); }

  QFileSystemModel* folders_;
};

}  // namespace orvex::qt
