/*
 * Reports an error's text through the caller's dialogs, under a title derived from the running
 * executable's file name.
 */
#include "app/window/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "convert/io_error.h"

namespace orvex::window {

QString StandardErrorTitle(const QString& programFileName) {
  const QString name = programFileName.section(QLatin1Char('.'), 0, 0);
  // The first character keeps its case: "orvex.exe" gives "orvex", not "Orvex".
  return name.left(1) + name.mid(1).toLower();
}

void ShowStandardError(app::Dialogs& dialogs, const std::string& text) {
  // Needs a live QCoreApplication, from which Qt takes the path.
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  dialogs.Message(convert::WithFullStop(text), StandardErrorTitle(program).toStdString(), app::Icon::Error,
                  app::Buttons::Ok);
}

}  // namespace orvex::window
