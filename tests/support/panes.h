// Source and target panes for batch tests: rows given as paths, a fixed root.
#pragma once

#include <string>
#include <vector>

#include "app/panes.h"

namespace orvex::testing {

// A source pane whose rows are the given paths; `selected` marks which.
struct Rows final : app::SourceRows {
  std::vector<std::string> paths;
  std::vector<bool> selected;
  int RowCount() const override { return static_cast<int>(paths.size()); }
  bool RowSelected(int row) const override { return selected[static_cast<std::size_t>(row)]; }
  std::string RowPath(int row) const override { return paths[static_cast<std::size_t>(row)]; }
};

struct Target final : app::TargetRoot {
  std::string root;
  explicit Target(std::string r) : root(std::move(r)) {}
  std::string Root() const override { return root; }
};

inline Rows AllSelected(std::vector<std::string> paths) {
  Rows rows;
  rows.selected.assign(paths.size(), true);
  rows.paths = std::move(paths);
  return rows;
}

}  // namespace orvex::testing
