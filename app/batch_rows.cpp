/*
 * Marks the first selected row of each file in one pass, then either borrows the source's own path
 * list or copies the marked rows, keeping the link flags in step with the paths.
 */
#include "app/batch_rows.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/seen_keys.h"
#include "fs/file_layer.h"

namespace orvex::app {

BatchRows::BatchRows(const SourceRows& source) {
  // A file is known by the path its links lead to, in the system's letter case.
  const auto keyOf = [&source](std::size_t row) {
    return fs::NameKey(fs::LinkedPath(source.RowPath(static_cast<int>(row))));
  };
  SeenKeys files(keyOf);
  const int rows = source.RowCount();
  std::vector<bool> taken(static_cast<std::size_t>(rows), false);
  std::vector<bool> linkRows(static_cast<std::size_t>(rows), false);
  bool all = true;
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (source.RowSelected(row)) {
      const std::string path = source.RowPath(row);
      const std::string linked = fs::LinkedPath(path);
      taken[at] = !files.Seen(fs::NameKey(linked), at);
      linkRows[at] = linked != path;
    }
    // One unselected or repeated row rules out borrowing, since the borrowed list cannot leave it
    // out.
    all = all && taken[at];
  }
  fixed_ = source.FixedPaths();
  if (fixed_ != nullptr && all) {
    links_ = std::move(linkRows);
    return;
  }
  fixed_ = nullptr;
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (!taken[at]) continue;
    copied_.Add(source.RowPath(row));
    // Flags follow the copied order, not the row number: with A, a link to A, then B selected, B
    // has index 1.
    links_.push_back(linkRows[at]);
  }
}

}  // namespace orvex::app
