// What the workbench and the batch know of the window's two file panes: their
// columns, the error of a root that names no folder, and the rows the batch reads.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/path_list.h"

namespace orvex::app {

// The detail columns of a file pane, in the order shown.
enum PaneColumn { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kModifiedColumn = 3, kPaneColumnCount = 4 };

// A root string that names no folder the pane can list; the pane keeps its old root.
class PaneRootError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SourceRows {
 public:
  virtual ~SourceRows() = default;
  virtual int RowCount() const = 0;
  virtual bool RowSelected(int row) const = 0;
  // The full path of the file shown in the row.
  virtual std::string RowPath(int row) const = 0;
  // The rows' paths, when they never change and every row is selected (a
  // batch of files named): a batch reads them there instead of a copy.
  virtual const PathList* FixedPaths() const { return nullptr; }
};

class TargetRoot {
 public:
  virtual ~TargetRoot() = default;
  // The target pane's root, as the pane keeps it.
  virtual std::string Root() const = 0;
};

// A batch without a pane (the command line's files): every path a selected row.
class SelectedPaths final : public SourceRows {
 public:
  explicit SelectedPaths(const std::vector<std::string>& paths) : paths_(std::make_shared<const PathList>(paths)) {}
  // A list shared with its maker, which needs it beside the batch (the command line's files).
  explicit SelectedPaths(std::shared_ptr<const PathList> paths) : paths_(std::move(paths)) {}
  int RowCount() const override { return static_cast<int>(paths_->Size()); }
  bool RowSelected(int) const override { return true; }
  std::string RowPath(int row) const override { return std::string(paths_->At(static_cast<std::size_t>(row))); }
  const PathList* FixedPaths() const override { return paths_.get(); }

 private:
  std::shared_ptr<const PathList> paths_;
};

// A target folder that no pane shows (the command line's -t).
class FixedTargetRoot final : public TargetRoot {
 public:
  explicit FixedTargetRoot(std::string root) : root_(std::move(root)) {}
  std::string Root() const override { return root_; }

 private:
  std::string root_;
};

}  // namespace orvex::app
