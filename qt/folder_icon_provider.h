// Icons and type names for the folder tree that come from a file's kind alone.
// Qt's default provider looks into files to guess their type, and a read of a
// special file (a pipe, /proc/kmsg) blocks the window for good; the tree shows
// folders only, so nothing is lost.
#pragma once

#include <QFileIconProvider>

namespace orvex::qt {

class FolderIconProvider final : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

}  // namespace orvex::qt
