#include "app/qt/pane_item.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

namespace orvex::qt {
namespace {

int Sign(qint64 value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Names in the order that a user reads them: letter case ignored, digits by
// value (FILE2 before FILE10); names that still tie are told apart exactly.
int CompareNames(const QString& a, const QString& b) {
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  const int order = Sign(collator.compare(a, b));
  return order != 0 ? order : Sign(QString::compare(a, b, Qt::CaseSensitive));
}

}  // namespace

QString PaneTypeOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QStringLiteral("Plik") : QStringLiteral("Plik ") + suffix.toUpper();
}

int ComparePaneItems(const PaneItem& a, const PaneItem& b, int sortColumn) {
  int order = 0;
  switch (sortColumn) {
    case kSizeColumn: order = Sign(a.size - b.size); break;
    case kTypeColumn: order = CompareNames(a.type, b.type); break;
    case kModifiedColumn: order = a.modified < b.modified ? -1 : (b.modified < a.modified ? 1 : 0); break;
    default: break;
  }
  return order != 0 ? order : CompareNames(a.name, b.name);
}

}  // namespace orvex::qt
