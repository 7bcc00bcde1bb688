// The source pane as the batch sees it: its rows, with Qt's selection.
#pragma once

#include "app/panes.h"
#include "qt/file_pane.h"

namespace orvex::qt {

class PaneRows final : public app::SourceRows {
 public:
  explicit PaneRows(const FilePane& pane) : pane_(pane) {}
  int RowCount() const override;
  bool RowSelected(int row) const override;
  std::string RowPath(int row) const override;

 private:
  const FilePane& pane_;
};

}  // namespace orvex::qt
