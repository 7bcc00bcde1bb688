/*
 * Reads a pane's rows back in order, writes patterned files, and polls the event loop so that a
 * test can act inside a blocking modal dialog.
 */
#include "tests/qt/window_test_support.h"

#include <QApplication>
#include <QTimer>

#include "qt/local_path.h"
#include "tests/support/temp_folder.h"

namespace orvex::testing {

QStringList RowNames(const qt::FilePane& pane) {
  QStringList names;
  for (int row = 0; row < pane.RowCount(); ++row) names << orvex::qt::QtText(pane.Listing().Entry(row).name);
  return names;
}

void WriteFileOfSize(const std::string& path, std::size_t size) { WriteBytes(path, Pattern(size, 7)); }

void WhenModalShown(const std::function<void(QWidget*)>& act) {
  // Must be queued before the modal opens; each miss queues another 10 ms try.
  QTimer::singleShot(10, [act] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
      act(modal);
    else
      WhenModalShown(act);
  });
}

}  // namespace orvex::testing
