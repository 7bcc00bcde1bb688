// Where Qt's strings cross into the core and back. Qt writes every path with
// forward slashes ("C:/dane"); the core, its texts and the user see paths in the
// platform's own form ("C:\dane", a drive root "C:\"). Paths change their
// separators here and only here; texts (labels, messages, file names) keep
// theirs. Both pass in the local file-name encoding, so that any name on disk
// survives the round trip.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace orvex::qt {

// How the platform writes a path: with backslashes on Windows, with slashes elsewhere.
enum class PathForm { Slashes, Backslashes };

#ifdef _WIN32
inline constexpr PathForm kNativePathForm = PathForm::Backslashes;
#else
inline constexpr PathForm kNativePathForm = PathForm::Slashes;
#endif

// A text of the window for the core, unchanged but for its encoding.
inline std::string CoreText(const QString& text) { return QFile::encodeName(text).toStdString(); }

// A text of the core for the window, unchanged but for its encoding.
inline QString QtText(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

// A path as Qt writes it, in the platform's form for the core. Elsewhere than
// on Windows a backslash is a character of a name and stays as it is.
inline std::string CorePath(const QString& path, PathForm form = kNativePathForm) {
  if (form == PathForm::Slashes) return CoreText(path);
  QString backslashes = path;
  return CoreText(backslashes.replace(QLatin1Char('/'), QLatin1Char('\\')));
}

// A path of the core, with slashes as Qt takes it.
inline QString QtPath(const std::string& path, PathForm form = kNativePathForm) {
  QString slashes = QtText(path);
  if (form == PathForm::Slashes) return slashes;
  return slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace orvex::qt
