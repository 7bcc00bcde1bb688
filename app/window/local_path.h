// Paths pass between Qt's strings and the core's byte strings in the local
// file-name encoding, so that any name on disk survives the round trip.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace orvex::window {

inline std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline QString FromLocalPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace orvex::window
