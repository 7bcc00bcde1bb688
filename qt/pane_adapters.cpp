/*
 * Forwards the batch's questions about rows to the pane, turning its Qt paths into core strings.
 */
#include "qt/pane_adapters.h"

#include "qt/local_path.h"

namespace orvex::qt {

int PaneRows::RowCount() const { return pane_.RowCount(); }
bool PaneRows::RowSelected(int row) const { return pane_.RowSelected(row); }
std::string PaneRows::RowPath(int row) const { return CorePath(pane_.RowPath(row)); }

}  // namespace orvex::qt
