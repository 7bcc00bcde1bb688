// What the batch reads of the window's two file panes.
#pragma once

#include <string>

namespace orvex::app {

class SourceRows {
 public:
  virtual ~SourceRows() = default;
  virtual int RowCount() const = 0;
  virtual bool RowSelected(int row) const = 0;
  // The full path of the file shown in the row.
  virtual std::string RowPath(int row) const = 0;
};

class TargetRoot {
 public:
  virtual ~TargetRoot() = default;
  // The target pane's root, as the pane keeps it.
  virtual std::string Root() const = 0;
};

}  // namespace orvex::app
