/*
 * Picks icons and type names by whether an entry is a root, a folder or anything else.
 */
#include "qt/folder_icon_provider.h"

#include <QFileInfo>

namespace orvex::qt {

QIcon FolderIconProvider::icon(const QFileInfo& info) const {
  // A root is a directory too, so it is tested first.
  if (info.isRoot()) return QFileIconProvider::icon(QAbstractFileIconProvider::Drive);
  return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
}

QString FolderIconProvider::type(const QFileInfo& info) const {
  return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("Plik");
}

}  // namespace orvex::qt
