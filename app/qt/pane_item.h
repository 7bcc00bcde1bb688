// One row of a file pane: an entry of the pane's folder with the details that
// its columns show.
#pragma once

#include <QDateTime>
#include <QString>

#include "app/workbench.h"

namespace orvex::qt {

using app::kModifiedColumn;
using app::kNameColumn;
using app::kPaneColumnCount;
using app::kSizeColumn;
using app::kTypeColumn;
using app::PaneColumn;

struct PaneItem {
  QString name;
  qint64 size = 0;
  QString type;  // "Plik DAT": the extension in capitals, as the file type is named
  QDateTime modified;
};

// The type shown for a file name.
QString PaneTypeOf(const QString& fileName);

// Compares two items by a pane column: negative when `a` stands before `b`,
// positive after, 0 only for equal names. Items equal in the column fall back on
// name order, so every sort is a total order; an unknown column sorts by name.
int ComparePaneItems(const PaneItem& a, const PaneItem& b, int sortColumn);

}  // namespace orvex::qt
