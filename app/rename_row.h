// The row that F2 renames in a file pane, the same in both windows: the row
// that has the keyboard (its focus mark), whatever else is selected, as the
// system's file manager does; in a pane where no row has the keyboard, the one
// selected row. Several rows selected and none with the keyboard rename none.
#pragma once

namespace orvex::app {

// `focusedRow` and `onlySelectedRow` are -1 for none (the latter also when
// several rows are selected). The row to rename, or -1.
constexpr int RowToRename(int focusedRow, int onlySelectedRow) {
  return focusedRow >= 0 ? focusedRow : onlySelectedRow;
}

}  // namespace orvex::app
