// The rows of a file pane: the entries of one folder, in the order shown.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

#include "app/qt/pane_item.h"

namespace orvex::qt {

class PaneModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using Compare = std::function<int(const PaneItem&, const PaneItem&)>;

  explicit PaneModel(QObject* parent = nullptr);

  // Shows the entries of `folder` (the folder whose entries are renamed in place).
  void Reset(const QString& folder, std::vector<PaneItem> items);
  // Takes new sizes and times for the same names, in place, without moving rows.
  void UpdateDetails(const std::vector<PaneItem>& items);
  // True when `items` holds exactly the names shown, in whatever order.
  bool HasSameNames(const std::vector<PaneItem>& items) const;
  // Puts the rows in the order of `compare`; selections follow their items.
  void Sort(const Compare& compare);

  const PaneItem& Item(int row) const { return items_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Renaming a name in place renames the file; an existing name is never replaced.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // A rename in place failed; `text` says why.
  void RenameFailed(const QString& text);
  // A file was renamed in place.
  void Renamed();

 private:
  QString folder_;
  std::vector<PaneItem> items_;
};

}  // namespace orvex::qt
