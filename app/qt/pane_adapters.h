// The file panes as the batch sees them: the source pane's rows and the target
// pane's root.
#pragma once

#include "app/panes.h"
#include "app/qt/file_pane.h"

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

class PaneRoot final : public app::TargetRoot {
 public:
  explicit PaneRoot(const FilePane& pane) : pane_(pane) {}
  std::string Root() const override;

 private:
  const FilePane& pane_;
};

}  // namespace orvex::qt
