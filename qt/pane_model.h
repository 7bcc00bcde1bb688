// The rows of a file pane as Qt's views read them: a model over the pane listing
// of the workbench, which tells it each change, so a view redraws only the rows
// that changed, whatever the size of the folder.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "app/pane_listing.h"

namespace orvex::qt {

using app::kModifiedColumn;
using app::kNameColumn;
using app::kPaneColumnCount;
using app::kSizeColumn;
using app::kTypeColumn;
using app::PaneColumn;

class PaneModel : public QAbstractTableModel, private app::PaneListingObserver {
  Q_OBJECT

 public:
  // Draws `listing`, which must outlive the model.
  explicit PaneModel(app::PaneListing& listing, QObject* parent = nullptr);
  ~PaneModel() override;

  const app::PaneListing& Listing() const { return listing_; }
  // How many times the rows were made anew (a new folder, or a change of many
  // rows at once): a view keeps its selection over such a change itself.
  int Resets() const { return resets_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A name edited in place renames the file by the listing's rule
  // (PaneListing::NameEdited); an existing name is never replaced.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // A rename in place was refused, told once the edit has closed; `text` says why.
  void RenameFailed(const QString& text);
  // A rename in place was made, told once the edit has closed and the row has moved.
  void Renamed(int row);
  // The rows' order changed: the heading's sort arrow follows.
  void SortArrowChanged();

 private:
  void BeginReset() override;
  void EndReset() override;
  void BeginInsert(int row) override;
  void EndInsert() override;
  void BeginRemove(int row) override;
  void EndRemove() override;
  void RowChanged(int row) override;
  void BeginReorder() override;
  void EndReorder(const std::vector<int>& newRowOf) override;
  void OrderChanged() override;

  app::PaneListing& listing_;
  int resets_ = 0;
};

}  // namespace orvex::qt
