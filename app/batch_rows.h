// The files a batch takes from its source rows: the selected rows, each file
// once. A file selected also under a link beside it is taken at its first row
// only: in place a second turn would convert its result again. The list is
// complete before the first file, so nothing the panes do while the batch runs
// changes which files it handles.
#pragma once

#include <cstddef>
#include <vector>

#include "app/panes.h"
#include "app/path_list.h"

namespace orvex::app {

class BatchRows {
 public:
  // `source` outlives the batch rows when its paths are fixed (SourceRows::FixedPaths).
  explicit BatchRows(const SourceRows& source);
  BatchRows(const BatchRows&) = delete;
  BatchRows& operator=(const BatchRows&) = delete;

  const PathList& Paths() const { return fixed_ != nullptr ? *fixed_ : copied_; }
  // Whether the file at `index` of Paths() was named by a link: only a link's
  // key needs another look when its turn comes.
  bool IsLink(std::size_t index) const { return links_[index]; }

 private:
  // Rows whose paths never change, each file once: read where they are, not
  // copied (a batch of 20,000 named files keeps one list of them).
  const PathList* fixed_ = nullptr;
  PathList copied_;
  std::vector<bool> links_;
};

}  // namespace orvex::app
